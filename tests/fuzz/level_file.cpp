// A level file as the disc brings it, loaded whole: whatever its count, offset
// table and entries, the loader either refuses it with a report naming the
// file or leaves an entry table whose every address lies inside the block,
// cuts the block to no more than it was given, keeps at most 20 checkpoint
// names, returns with the stack balanced and writes nothing in low RAM.
//
// Input: the file's bytes (at most 4096).
#include <cstring>
#include <string>
#include <vector>

#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/fuzz/support/harness.h"

namespace {

constexpr u32 level_load = 0x80063f4c;
constexpr u32 block = 0x80120000;
constexpr u32 name_at = 0x80101000;
constexpr u32 stack_top = 0x801fff00;
constexpr u32 low_end = 0x1000;
constexpr u8 untouched = 0xA5;

std::vector<u8> file;
u32 allocated = 0;
u32 shrunk = 0;
u32 zeroed_next = 0;

void put16(std::vector<u8>& b, u32 v) {
    b.push_back(u8(v));
    b.push_back(u8(v >> 8));
}
void put32(std::vector<u8>& b, u32 v) {
    put16(b, v);
    put16(b, v >> 16);
}

// A file of the given entries, each at the next even offset after the table.
std::vector<u8> level(const std::vector<std::vector<u8>>& entries) {
    std::vector<u8> b(8, 0);
    put16(b, u32(entries.size()));
    put16(b, 0);
    u32 off = 12 + 4 * u32(entries.size());
    for (const auto& e : entries) {
        put32(b, off);
        off += u32(e.size() + 1) & ~1u;
    }
    for (const auto& e : entries) {
        b.insert(b.end(), e.begin(), e.end());
        if (b.size() & 1) b.push_back(0);
    }
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = fuzz_game_machine();
        fuzz_catch_fatal_reports();
        std::memcpy(ram + (0x800ff634 & ram_mask), ".LEV", 5);
        seam_replace(0x8006b04c, [](CpuContext* x) { x->r[2] = u32((file.size() + 2047) & ~size_t(2047)); });
        seam_replace(0x8006b864, [](CpuContext* x) {
            allocated = x->r[4];
            x->r[2] = block;
        });
        seam_replace(0x8006b234, [](CpuContext* x) {
            for (size_t i = 0; i < file.size(); i++) ram_write8(x->r[4] + u32(i), file[i]);
        });
        seam_replace(0x8006b44c, [](CpuContext*) {});
        seam_replace(0x8006bd14, [](CpuContext* x) { shrunk = x->r[5]; });
        seam_replace(0x8006ee2c, [](CpuContext*) {});
        seam_replace(0x8006541c, [](CpuContext*) {});
        seam_replace(0x80063b5c, [](CpuContext*) {});
        seam_replace(0x800641e8, [](CpuContext* x) { x->r[2] = 0; });
        seam_replace(0x8002fed8, [](CpuContext* x) {
            x->r[2] = zeroed_next;
            for (u32 i = 0; i < 24; i += 4) ram_write32(zeroed_next + i, 0);
            zeroed_next = zeroed_next >= 0x801a0000 ? 0x80180000 : zeroed_next + 32;
        });
        seam_replace(0x80032dc0, [](CpuContext* x) { x->r[2] = 0x801b0000; });
        seam_replace(0x8001c8e8, [](CpuContext*) {});
        return c;
    }();
    file.assign(data, data + std::min<size_t>(size, 4096));
    allocated = 0;
    shrunk = 0;
    zeroed_next = 0x80180000;
    std::memset(ram, untouched, low_end);
    std::memset(ram + (block & ram_mask), 0, 0x2000);
    ram_write32(0x800ff7dc, 0);
    ram_write32(0x800ff618, 0);
    std::memcpy(ram + (name_at & ram_mask), "FUZZ", 5);
    ctx->r[29] = stack_top;
    ctx->r[28] = 0x800feebc;
    ctx->r[31] = 0x80001000;
    ctx->r[4] = name_at;
    try {
        call_mips(ctx, level_load);
    } catch (const FuzzFatal& f) {
        FUZZ_CHECK(f.message.find("level file \"FUZZ.LEV\"") != std::string::npos, "fatal report: %s",
                   f.message.c_str());
        return 0;
    }
    FUZZ_CHECK(ctx->r[29] == stack_top, "sp %08X after the load", ctx->r[29]);
    const u32 count = ram_read32(0x800ff628);
    for (u32 i = 0; i < count; i++) {
        const u32 e = ram_read32(block + 12 + 4 * i);
        FUZZ_CHECK(e >= block + 12 && e + 2 <= block + allocated, "entry %u at %08X outside the block", i, e);
    }
    FUZZ_CHECK(shrunk <= allocated, "block cut to %u of %u", shrunk, allocated);
    FUZZ_CHECK(ram_read32(0x800ff618) <= 20, "%u checkpoint names", ram_read32(0x800ff618));
    for (u32 a = 0; a < low_end; a++) FUZZ_CHECK(ram_read8(a) == untouched, "low byte %08X written", a);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    const std::vector<u8> object = {1, 0, 7, 0, 0, 0, 0, 0, 1, 0xff, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    const std::vector<u8> trigger = {7, 0, 7, 0, 0, 0, 0, 0, 1, 0xff, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    const std::vector<u8> checkpoint = {8, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 'G', 'A', 'T', 'E', 0, 0, 0xff, 0xff};
    const std::vector<u8> script = {4, 0, 0xff, 0xff};
    const std::vector<u8> record = {6, 0, 0, 0, 0x34, 0x12, 0, 0, 0xff, 0xff};
    const std::vector<u8> effect = {0xf4, 0x01, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0,
                                    5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0};
    const std::vector<u8> ground = {5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0};
    const std::vector<u8> end = {0xff, 0};
    std::vector<u8> far = level({object});
    far[12] = 0xf0;
    far[13] = 0x0f;
    std::vector<u8> many(12, 0);
    many[8] = 0xff;
    many[9] = 0xff;
    return {
        {"every_kind", level({object, trigger, checkpoint, script, record, effect, ground, end})},
        {"closing_entry", level({checkpoint, end})},
        {"no_entries", level({})},
        {"entry_past_the_file", far},
        {"table_past_the_file", many},
        {"checkpoints", level(std::vector<std::vector<u8>>(24, checkpoint))},
        {"no_end_of_flags", level({std::vector<u8>{1, 0, 7, 0, 0, 0, 0, 0, 1, 2, 3, 4}})},
    };
}
