// A model set's colour animation block and texture-animation list as the
// disc brings them: whatever they hold, the colour and texture-coordinate
// animation of a frame end in bounded time and write only the colour table,
// the colour entries' own state, the listed polygons' coordinates, the wave
// phase, the colour-table pointer and their own stack frames.
//
// Input: a byte of elapsed ticks; a u16 length and that many bytes of colour
// block; a byte of polygon count (1-64) and a u16 texture-window word per
// polygon; the rest the texture-animation list, whose entries the harness
// points at the set's two placed objects and whose quad counts it keeps
// within the part's polygons (a negative count stays, and must end the list).
#include <algorithm>
#include <cstring>
#include <vector>

#include "game/world/color_animate.h"
#include "game/world/uv_animate.h"
#include "game/world/wave_table.h"
#include "game/world/world_words.h"
#include "runtime/cpu_context.h"
#include "runtime/memory.h"
#include "tests/fuzz/support/harness.h"
#include "tests/support/game_tables.h"
#include "tests/support/step_limit.h"
#include "tests/support/world_model_set.h"

namespace {

constexpr u32 set_index = 6;
constexpr u32 base = 0x80120000;
constexpr u32 stack_top = 0x801fff00;
constexpr u64 cycle_bound = 50'000'000;

struct Range {
    u32 from, to;  // RAM offsets, to exclusive
};

void run_bounded(CpuContext* ctx, u32 addr, const char* what) {
    ctx->r[4] = set_index;
    ctx->r[29] = stack_top;
    ctx->r[28] = 0x800feebc;
    ctx->r[31] = 0x80001000;
    FUZZ_CHECK(finishes_within(ctx, addr, cycle_bound), "%s did not end", what);
}

std::vector<u8> input(u8 ticks, const std::vector<u8>& block, const std::vector<u16>& windows,
                      const std::vector<u8>& list) {
    FuzzWriter w;
    w.byte(ticks);
    w.u16le(u16(block.size()));
    w.append(block.data(), block.size());
    w.byte(u8(windows.size()));
    for (u16 x : windows) w.u16le(x);
    w.append(list.data(), list.size());
    return w.bytes;
}

void put32(std::vector<u8>& v, u32 x) {
    for (u32 i = 0; i < 4; i++) v.push_back(u8(x >> (8 * i)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = fuzz_game_machine();
        game_tables::sine_table_lay_out();
        ram_write32(world::wave_table_ready, 0);
        c->r[29] = stack_top;
        c->r[31] = 0x80001000;
        call_mips(c, wave_table_build_addr);
        return c;
    }();
    FuzzReader in{data, size};
    const u8 ticks = in.byte();
    const std::vector<u8> block = in.bytes(std::min<size_t>(in.u16le(), 1024));
    const u32 polygons = std::clamp<u32>(in.byte(), 1, 64);
    world_set::Set s;
    s.index = set_index;
    s.colours.assign(256, 0);
    world_set::Part part{2, 1, {}};
    for (u32 p = 0; p < polygons; p++) part.polygons.push_back({36, u32(in.u16le() & 0x3ff)});
    s.parts = {part, part};
    s.objects = {{0, 0}, {0x8000, 1}};
    const world_set::Laid l = world_set::lay_out(s, base);

    // The colour block after the table, its length in the word before it.
    const u32 colour_block = base + 0x404;
    for (u32 i = 0; i < block.size(); i++) ram_write8(colour_block + i, block[i]);
    ram_write32(colour_block - 4, u32(block.size()));
    ram_write32(l.record + 40, colour_block);

    // The list, made to lead to the set's objects and polygons.
    const u32 list = base + 0x8000;
    std::vector<u8> bytes = in.bytes(4096);
    bytes.resize(bytes.size() & ~15u);
    for (u32 e = 0; e + 16 <= bytes.size();) {
        u32 offset = 0;
        std::memcpy(&offset, &bytes[e], 4);
        if (offset == 0) break;
        const u32 object = l.objects[offset & 1] - l.file;
        std::memcpy(&bytes[e], &object, 4);
        s32 count = 0;
        std::memcpy(&count, &bytes[e + 12], 4);
        if (count < 0) break;
        count = std::min<s32>({count, s32(polygons), s32((bytes.size() - e - 16) / 16)});
        std::memcpy(&bytes[e + 12], &count, 4);
        e += 16 + 16 * u32(count);
    }
    for (u32 i = 0; i < bytes.size(); i++) ram_write8(list + i, bytes[i]);
    ram_write32(list + u32(bytes.size()), 0);
    ram_write32(l.record + 36, list);
    ram_write32(world::previous_animation_clock, 1000);
    ram_write32(world::animation_clock, 1000 + ticks);

    std::vector<u8> before(ram, ram + ram_size);
    run_bounded(ctx, model_set_color_animate_addr, "the colour animation");
    run_bounded(ctx, model_uv_animate_addr, "the texture-coordinate animation");

    const u32 mask = ram_mask;
    const Range allowed[] = {
        {l.colour_table & mask, (l.colour_table & mask) + 0x400},
        {colour_block & mask, (colour_block & mask) + u32(block.size()) + 4},
        {l.polygons[0].front() & mask, (l.polygons[1].back() & mask) + 36},
        {world::wave_phase & mask, (world::wave_phase & mask) + 4},
        {world::model_colour_table_pointer & mask, (world::model_colour_table_pointer & mask) + 4},
        {(stack_top & mask) - 0x200, stack_top & mask},
    };
    for (u32 i = 0; i < ram_size; i++) {
        if (ram[i] == before[i]) continue;
        bool ok = false;
        for (const Range& r : allowed) ok = ok || (i >= r.from && i < r.to);
        FUZZ_CHECK(ok, "RAM %08x written (%02x -> %02x)", 0x80000000u | i, before[i], ram[i]);
    }
    // The culled object's part keeps its coordinates.
    for (u32 poly : l.polygons[1])
        FUZZ_CHECK(ram_read32(poly + 20) == 0 && ram_read32(poly + 24) == 0 && ram_read32(poly + 28) == 0,
                   "a culled object's polygon %08x was animated", poly);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    // Colour entries: two keys; a key of duration 0; no keys; keys all 0.
    std::vector<u8> block = {3, 2, 0, 0, 0, 0, 0, 10, 160, 80, 240, 10,
                             4, 2, 1, 5, 9, 9, 9, 0, 1, 2, 3, 4,
                             5, 0, 0, 0,
                             6, 2, 0, 0, 1, 1, 1, 0, 2, 2, 2, 0};
    // Texture animation: an entry of two quads with waves and scroll, one of
    // the culled object, and a negative count.
    std::vector<u8> list;
    auto entry = [&](u32 object, u16 us, u16 vs, u32 wave, s32 n) {
        put32(list, object == 0 ? 2 : 1);  // the harness takes the low bit
        put32(list, us | u32(vs) << 16);
        put32(list, wave);
        put32(list, u32(n));
        for (s32 q = 0; q < n; q++)
            for (u32 k = 0; k < 4; k++) put32(list, (250 + k) | (4 * k) << 8 | 0x31u << 16 | 0xf5u << 24);
    };
    entry(0, 300, u16(-200), 1000, 2);
    entry(1, 1, 1, 1, 1);
    std::vector<u8> negative = list;
    negative.resize(16 + 32);
    put32(negative, 2);
    put32(negative, 0);
    put32(negative, 0);
    put32(negative, 0xffffffffu);
    return {
        {"animated", input(2, block, {28 | 28 << 5, 0, 31}, list)},
        {"mask_zero", input(200, {}, {0, 0}, list)},
        {"negative_count", input(1, block, {31 | 31 << 5}, negative)},
        {"empty", input(0, {}, {0}, {})},
    };
}
