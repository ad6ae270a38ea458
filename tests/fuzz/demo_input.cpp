// A demo's recorded input read from the disc by demo_load_next: whatever
// size the archive gives and whatever the file holds, the read lands inside
// the heap block allocated for that size and nowhere else, the playback is on
// only with a block of the file's size at its start, and the rotation index
// stays 0, 1 or 2. A file the archive does not have loads nothing.
//
// Input: a u32 size the archive's look-up answers (rounded up to whole
// sectors as the archive does, at most 64 KB so that the heap holds it), a
// byte whose value modulo 5 is the rotation index before the call, a byte
// that says whether a previous demo's block is held, then the file's bytes;
// the read writes that many bytes, the file and zeros after it.
#include <algorithm>
#include <cstring>

#include "game/engine/cd_file.h"
#include "game/engine/heap.h"
#include "game/engine/heap_layout.h"
#include "game/models/model_load_queue.h"
#include "game/object_core/demo_data.h"
#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/fuzz/support/harness.h"

namespace {

namespace dd = demo_data;

constexpr u32 pool0 = 0x80110000;
constexpr u32 pool0_size = 0x20000;
constexpr u32 pool1_end = 0x80140000;
constexpr u32 names = 0x80170000;
constexpr u32 guard_from = 0x80140000;
constexpr u32 guard_to = 0x80160000;
constexpr u32 stack_top = 0x801fff00;
constexpr u8 untouched = 0xA5;

std::vector<u8> file;
u32 answer = 0;
u32 read_to = 0;
bool read_made = false;

std::vector<u8> input(u32 size, u8 index, u8 held, const std::vector<u8>& bytes) {
    FuzzWriter w;
    w.u32le(size);
    w.byte(index);
    w.byte(held);
    w.append(bytes.data(), bytes.size());
    return w.bytes;
}

void run(CpuContext* ctx, u32 addr, u32 a0 = 0, u32 a1 = 0, u32 a2 = 0) {
    ctx->r[4] = a0;
    ctx->r[5] = a1;
    ctx->r[6] = a2;
    ctx->r[29] = stack_top;
    ctx->r[28] = 0x800feebc;
    ctx->r[31] = 0x80001000;
    call_mips(ctx, addr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = fuzz_game_machine();
        seam_replace(model_set_load_addr, [](CpuContext*) {});
        seam_replace(cd_file_find_addr, [](CpuContext* c) { c->r[2] = answer; });
        seam_replace(cd_file_read_addr, [](CpuContext* c) {
            read_made = true;
            read_to = c->r[4];
            for (u32 i = 0; i < answer; i++) ram_write8(c->r[4] + i, i < file.size() ? file[i] : 0);
        });
        seam_replace(cd_file_wait_addr, [](CpuContext*) {});
        for (u32 i = 0; i < dd::entries; i++) {
            ram_write32(dd::table + dd::entry_size * i + 0, names + 16 * i);
            ram_write32(dd::table + dd::entry_size * i + 4, names + 0x80 + 16 * i);
            ram_write32(dd::table + dd::entry_size * i + 8, i);
        }
        // What follows the table in the game's data, for an index past it.
        ram_write32(dd::table + dd::entry_size * 3 + 0, names + 48);
        ram_write32(dd::table + dd::entry_size * 3 + 4, names + 0x80 + 48);
        ram_write32(dd::table + dd::entry_size * 3 + 8, 3);
        for (u32 i = 0; i < 4; i++) {
            const char level[] = {'L', char('0' + i), 0};
            const char name[] = {'D', char('0' + i), '.', 'P', 'A', 'D', 0};
            for (u32 k = 0; k < sizeof level; k++) ram_write8(names + 16 * i + k, u8(level[k]));
            for (u32 k = 0; k < sizeof name; k++) ram_write8(names + 0x80 + 16 * i + k, u8(name[k]));
        }
        return c;
    }();
    FuzzReader r{data, size};
    const u32 declared = r.u32le();
    const u32 index = r.byte() % 5;
    const bool held = (r.byte() & 1) != 0;
    file = r.bytes(8192);
    answer = (std::min<u32>(declared, 0x10000) + 2047) & ~2047u;
    read_made = false;

    ram_write32(heap::pool_bounds + 0, pool0);
    ram_write32(heap::pool_bounds + 4, pool0 + pool0_size);
    ram_write32(heap::pool_bounds + 8, pool0 + pool0_size);
    ram_write32(heap::pool_bounds + 12, pool1_end);
    run(ctx, heap_init_addr);
    std::memset(ram + (pool0 & ram_mask), untouched, pool0_size);
    std::memset(ram + (guard_from & ram_mask), untouched, guard_to - guard_from);
    u32 previous = 0;
    if (held) {
        run(ctx, heap_alloc_addr, 4096, 0, 1);
        previous = ctx->r[2];
    }
    ram_write32(dd::block, previous);
    ram_write32(dd::mode, held ? dd::mode_playing : 0);
    ram_write32(dd::next_entry, index);
    const u32 in_use_before = ram_read32(heap::in_use);

    run(ctx, demo_load_next_addr);

    FUZZ_CHECK(ctx->r[29] == stack_top, "sp %08X after the load", ctx->r[29]);
    FUZZ_CHECK(read_made == (answer != 0), "read %d for a file of %u bytes", read_made, answer);
    const u32 block = ram_read32(dd::block);
    const u32 mode = ram_read32(dd::mode);
    FUZZ_CHECK(ram_read32(dd::next_entry) == (index + 1 >= 3 ? 0 : index + 1), "index %u after %u",
               ram_read32(dd::next_entry), index);
    if (answer == 0) {
        FUZZ_CHECK(block == 0 && mode == 0, "block %08X mode %u without a file", block, mode);
        FUZZ_CHECK(ram_read32(heap::in_use) <= in_use_before, "the heap grew without a file");
    } else {
        FUZZ_CHECK(mode == dd::mode_playing, "mode %u with a file", mode);
        FUZZ_CHECK(read_to == block && ram_read32(dd::position) == block, "read to %08X, block %08X, position %08X",
                   read_to, block, ram_read32(dd::position));
        FUZZ_CHECK((ram_read32(block - 4) >> 4) >= answer, "a block of %u bytes for %u", ram_read32(block - 4) >> 4,
                   answer);
        FUZZ_CHECK(ram_read32(dd::level_name) == names + 16 * index, "level name %08X", ram_read32(dd::level_name));
        for (u32 i = 0; i < std::min<u32>(answer, u32(file.size())); i++)
            FUZZ_CHECK(ram_read8(block + i) == file[i], "byte %u of the file", i);
    }
    for (u32 a = guard_from; a < guard_to; a++) FUZZ_CHECK(ram_read8(a) == untouched, "byte %08X written", a);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    std::vector<u8> events(800);
    for (size_t i = 0; i < events.size(); i++) events[i] = u8(i * 7);
    return {
        {"first_demo", input(800, 0, 0, events)},
        {"over_the_last_one", input(4096, 2, 1, events)},
        {"missing", input(0, 1, 1, {})},
        {"past_the_table", input(2048, 3, 0, events)},
        {"large", input(60000, 1, 0, std::vector<u8>(8192, 0xff))},
    };
}
