// Model-set files as the loader reads them from the disc and unpacks them:
// whatever the file holds, the set is either unpacked or refused and freed,
// nothing is written outside the heap's pools and the game's own words,
// every upload lies inside video memory and reads from inside the file's
// block, and a reset of the model sets gives the file's block back.
//
// Input: a byte whose bit 0 makes the set a world set, then the file.
#include <cstring>

#include "game/draw2d/clut.h"
#include "game/draw2d/vram_areas.h"
#include "game/engine/cd_file.h"
#include "game/engine/heap.h"
#include "game/engine/heap_layout.h"
#include "game/gpu_lib/vram_entries.h"
#include "game/models/model_load_queue.h"
#include "game/models/model_lookups.h"
#include "game/models/model_set_words.h"
#include "game/models/model_sets.h"
#include "game/models/sprite_frames.h"
#include "game/startup/bios_stubs.h"
#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/fuzz/support/harness.h"
#include "tests/support/model_set_file.h"

namespace {

constexpr u32 pool0 = 0x80110000, pool1 = 0x80150000, arena = 0x80190000, arena_end = 0x801c0000;
constexpr u32 guard_from = 0x801c0000, guard_to = 0x801f0000;
constexpr u32 low_guard_from = 0x80109000, low_guard_to = 0x80110000;
constexpr u32 suffix_text = 0x80108100, name_text = 0x80108120;
constexpr u8 untouched = 0xA5;

std::vector<u8> file;
u32 dest = 0;

void text(u32 at, const char* s) {
    for (size_t i = 0; i <= std::strlen(s); i++) ram_write8(at + u32(i), u8(s[i]));
}

void call(CpuContext* ctx, u32 addr, u32 a0 = 0, u32 a1 = 0) {
    ctx->r[4] = a0;
    ctx->r[5] = a1;
    ctx->r[29] = 0x801fff00;
    ctx->r[28] = 0x800feebc;
    ctx->r[31] = 0x80001000;
    call_mips(ctx, addr);
}

std::vector<u8> input(bool world, const model_file::File& f) {
    std::vector<u8> out{u8(world ? 1 : 0)};
    const std::vector<u8> b = model_file::bytes(f);
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = fuzz_game_machine();
        seam_replace(cd_file_find_addr, [](CpuContext* x) { x->r[2] = (u32(file.size()) + 2047) & ~2047u; });
        seam_replace(cd_file_read_addr, [](CpuContext* x) {
            dest = x->r[4];
            ram_write32(models::disc_read_state, 1);
        });
        seam_replace(cd_sectors_read_addr, [](CpuContext*) {
            if (ram_read32(models::disc_read_state) == 0) return;
            const u32 rounded = (u32(file.size()) + 2047) & ~2047u;
            for (u32 k = 0; k < rounded; k++) ram_write8(dest + k, k < file.size() ? file[k] : 0);
            ram_write32(models::disc_read_state, 0);
        });
        seam_replace(vram_upload_addr, [](CpuContext* x) {
            const u32 r = x->r[4];
            const u32 ux = ram_read16(r), uy = ram_read16(r + 2), w = ram_read16(r + 4), h = ram_read16(r + 6);
            FUZZ_CHECK(ux + w <= 1024 && uy + h <= 512, "upload %u,%u %ux%u outside video memory", ux, uy, w, h);
            const u32 source = x->r[5], end = source + 2 * w * h;
            const u32 block = dest, block_end = dest + (ram_read32(dest - 4) >> 4);
            const bool palette = source >= block && end <= block_end;
            FUZZ_CHECK(palette, "upload from %08X-%08X outside the block %08X-%08X", source, end, block, block_end);
        });
        seam_replace(bios_printf_addr, [](CpuContext*) {});
        return c;
    }();
    if (size == 0) return 0;
    const bool world = (data[0] & 1) != 0;
    file.assign(data + 1, data + size);

    ram_write32(heap::pool_bounds + 0, pool0);
    ram_write32(heap::pool_bounds + 4, pool1);
    ram_write32(heap::pool_bounds + 8, pool1);
    ram_write32(heap::pool_bounds + 12, arena);
    call(ctx, heap_init_addr);
    call(ctx, heap_arena_bounds_set_addr, arena, arena_end);
    call(ctx, vram_areas_init_addr);
    ram_write32(clut::list, 0);
    ram_write32(clut::area16_x, 0);
    ram_write32(clut::area16_y, 300);
    ram_write32(clut::area256_x, 256);
    ram_write32(clut::area256_y, 400);
    for (u32 k = 0; k < clut::rows16; k++) ram_write8(clut::map16 + k, 1);
    for (u32 k = 0; k < clut::rows256; k++) ram_write8(clut::map256 + k, 1);
    ram_write32(models::disc_read_state, 0);
    ram_write32(models::runner_state, 0);
    text(suffix_text, ".MDL");
    ram_write32(models::suffix, suffix_text);
    call(ctx, model_sets_init_addr);
    std::memset(ram + (guard_from & ram_mask), untouched, guard_to - guard_from);
    std::memset(ram + (low_guard_from & ram_mask), untouched, low_guard_to - low_guard_from);
    const u32 pool1_used = ram_read32(heap::in_use + 4);

    text(name_text, "FUZZ");
    call(ctx, model_set_declare_addr, name_text, world ? 1 : 0);
    FUZZ_CHECK(ctx->r[2] == 0, "declared at %u", ctx->r[2]);
    call(ctx, model_set_load_addr);
    const u32 rec = models::record_of(0);
    const bool unpacked = ram_read8(rec + models::rec_unpacked) == 1;
    FUZZ_CHECK(unpacked || (ram_read8(rec) == 0 && ram_read32(rec + models::rec_file) == 0),
               "neither unpacked nor released");
    if (unpacked) {
        // A grid built from the file's chunk points only into the file, and
        // its cells' entries at the file's placed objects.
        const u32 block = ram_read32(rec + models::rec_file), block_end = block + (ram_read32(block - 4) >> 4);
        for (u32 g = 0x800eda30; g < 0x800eda30 + 2 * 1632; g += 1632) {
            if (ram_read32(g) == 0) continue;
            for (u32 c = 0; c < 400; c++) {
                u32 list = ram_read32(g + 32 + 4 * c);
                if (list == 0) continue;
                FUZZ_CHECK(list >= block && list < block_end, "grid cell %u at %08X outside the file", c, list);
                for (; list < block_end && ram_read32(list) != 0; list += 4) {
                    const u32 o = ram_read32(list);
                    FUZZ_CHECK(o >= block + 12 && o < block_end && (o - block - 12) % 36 == 0,
                               "grid cell %u names %08X, no placed object", c, o);
                }
            }
        }
        // Look-ups over whatever the file held stay inside it.
        call(ctx, model_lookup_addr, 0x12345678, 0);
        text(name_text, "SPRITE");
        call(ctx, sprite_frames_find_addr, name_text);
    }
    call(ctx, model_sets_reset_addr);
    FUZZ_CHECK(ram_read32(heap::in_use + 4) == pool1_used, "pool 1 holds %u bytes after the reset",
               ram_read32(heap::in_use + 4));
    FUZZ_CHECK(ram_read32(heap::arena_bottom) == 0 && ram_read32(heap::arena_top) == 0,
               "the world files' area still holds a block");
    FUZZ_CHECK(ram_read32(models::sprite_lists) == 0, "sprite-frame lists left after the reset");
    for (u32 a = guard_from; a < guard_to; a++) FUZZ_CHECK(ram_read8(a) == untouched, "byte %08X written", a);
    for (u32 a = low_guard_from; a < low_guard_to; a++) FUZZ_CHECK(ram_read8(a) == untouched, "byte %08X written", a);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    using namespace model_file;
    File sound;
    sound.objects = {{0, 1, 2, 3, 1}};
    sound.models = {Model{0x71, 0, 1, 1, {{1, 24, 1}, {0, 8}}}, Model{0x72, 0, 0, 0, {{3, 28, 0}}}};
    sound.resources = {0x90, 0x91};
    sound.palettes16 = {{0x900}};
    sound.palettes256 = {{0x901}};
    sound.images = {{0, 16, 0x900, 0, 8, 8}, {1, 256, 0x901, 1, 5, 3}};
    sound.sections = {{42, {1, 0, 0, 0}}, {7, {2, 0, 0, 0}}, {0x73424752, {3, 0, 0, 0}}, {99, {}}};
    File sprites;
    sprites.resources = {0x90, 0x91};
    sprites.palettes16 = {{0x900}};
    sprites.images = {{0, 16, 0x900, 0, 8, 8}, {0, 16, 0x900, 1, 16, 4}};
    sprites.sections = {{69, sprite_frames({{"SPRITE", {0, 1, 1}}, {"OTHER", {0}}})}};
    File world = sound;
    world.objects = {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {0, 2, 0, 0, 0}};
    world.sections.push_back({6, {0, 0, 0, 0}});
    world.sections.push_back({10, {0, 0, 0, 0}});
    // A world set with a grid of 2 x 1 cells over its three placed objects,
    // and polygons long enough for the words the preparation rewrites.
    File grid = world;
    grid.models = {Model{0x71, 0, 1, 1, {{1, 24, 1}, {0, 20}}}, Model{0x72, 0, 0, 0, {{3, 32, 0}}}};
    grid.sections.pop_back();
    FuzzWriter chunk;
    for (u32 w : {0u, 0u, 8192u, 4096u, 2u | 1u << 16}) chunk.u32le(w);
    for (u32 w : {0u, 0u, 2u, 0u, 2u, 0u, 0u, 0u, 1u, 1u, 0u}) chunk.u32le(w);
    grid.sections.push_back({10, chunk.bytes});
    std::vector<u8> damaged = input(false, sound);
    damaged[1 + 8] = 0xff;
    return {
        {"sound", input(false, sound)},
        {"sprites", input(false, sprites)},
        {"world", input(true, world)},
        {"world_grid", input(true, grid)},
        {"empty_set", input(false, File{})},
        {"damaged_count", damaged},
    };
}
