// A start record of the progress record's layout as a memory card may bring
// it back: a level run prepared from it and the level then finished. Whatever
// the record holds, the names copied into the progress record end within
// their fields, the record is sealed after the run's start, nothing is
// stored in low RAM (through a missing object or a record taken from address
// 0), and the stack is balanced.
//
// Input: the 136-byte start record, then a byte whose bit 0 makes the object
// allocation fail and bit 1 makes the weapon pickups leave their slots empty.
#include <cstring>

#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/fuzz/support/harness.h"

namespace {

constexpr u32 start_run = 0x80018c30;
constexpr u32 level_finish = 0x800174a8;
constexpr u32 progress = 0x800a53d4;
constexpr u32 start = 0x800a545c;
constexpr u32 table = 0x800a5254;
constexpr u32 texts = 0x80180000;
constexpr u32 entry = 0x80181000;
constexpr u32 blocks = 0x80190000;
constexpr u32 weapons = 0x80184000;
constexpr u32 stack_top = 0x801fff00;
constexpr u32 low_end = 0x1000;
constexpr u8 untouched = 0xA5;

bool allocation_fails = false;
bool slots_stay_empty = false;
u32 next_block = blocks;

void text(u32 at, const char* s) {
    for (u32 i = 0;; i++) {
        ram_write8(at + i, u8(s[i]));
        if (s[i] == 0) break;
    }
}

void level_table() {
    const char* names[] = {"GATE", "DEEP", "SPIRE"};
    for (u32 i = 0; i < 3; i++) {
        text(texts + 16 * i, names[i]);
        for (u32 f = 0; f < 24; f += 4) ram_write32(table + 24 * i + f, texts + 16 * i);
    }
    text(texts + 64, "");
    for (u32 f = 0; f < 24; f += 4) ram_write32(table + 72 + f, texts + 64);
    // The level end's two jump tables, as the executable brings them.
    for (u32 l = 0; l < 11; l++) ram_write32(0x800a063c + 4 * l, 0x800175b4 + 8 * (l % 8));
    for (u32 l = 0; l < 13; l++) ram_write32(0x800a066c + 4 * l, 0x80017688 + 16 * (l % 11));
}

u32 name_end(u32 at, u32 max) {
    for (u32 i = 0; i < max; i++)
        if (ram_read8(at + i) == 0) return i;
    return max;
}

u32 checksum(u32 rec) {
    u32 x = 0;
    for (u32 i = 1; i < 34; i++) x ^= ram_read32(rec + 4 * i);
    return x | 1;
}

std::vector<u8> input(const char* level, const char* checkpoint, u32 bombs, u8 bits, u8 flags) {
    std::vector<u8> rec(136, 0);
    std::strncpy(reinterpret_cast<char*>(rec.data() + 4), level, 9);
    std::strncpy(reinterpret_cast<char*>(rec.data() + 13), checkpoint, 53);
    rec[66] = bits;
    rec[67] = 3;
    std::memcpy(rec.data() + 104, &bombs, 4);
    rec[100] = 100;
    rec.push_back(flags);
    return rec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuContext* ctx = [] {
        CpuContext* c = fuzz_game_machine();
        for (u32 a : {0x8005c868u, 0x8001b708u, 0x80070288u, 0x8006aed8u, 0x80016354u, 0x80016554u, 0x8006cdc4u,
                      0x8006a3f0u, 0x80069a94u, 0x80069b8cu, 0x80069b0cu, 0x80069bc4u, 0x80063f4cu, 0x80063dd4u,
                      0x80063e7cu, 0x800772b8u, 0x80015f7cu})
            seam_replace(a, [](CpuContext*) {});
        seam_replace(0x8006613c, [](CpuContext* c) { c->r[2] = entry; });
        seam_replace(0x800625ac, [](CpuContext* c) {
            c->r[2] = allocation_fails ? 0 : next_block;
            if (!allocation_fails) {
                for (u32 i = 0; i < c->r[4]; i += 4) ram_write32(next_block + i, 0);
                next_block += (c->r[4] + 15) & ~15u;
            }
        });
        seam_replace(0x8005c5c0, [](CpuContext* c) {
            ram_write32(0x800ff5a0, c->r[4]);
            c->r[2] = c->r[4];
        });
        seam_replace(0x8005e260, [](CpuContext* c) {
            if (!slots_stay_empty) ram_write32(c->r[4] + 612 + 4 * (c->r[5] & 7), weapons + 0x100 * (c->r[5] & 7));
        });
        return c;
    }();
    FuzzReader r{data, size};
    const std::vector<u8> rec = r.bytes(136);
    const u8 flags = r.byte();
    allocation_fails = flags & 1;
    slots_stay_empty = flags & 2;
    next_block = blocks;

    std::memset(ram, untouched, low_end);
    level_table();
    text(entry + 6, "");
    for (u32 i = 0; i < 136; i++) ram_write8(start + i, i < rec.size() ? rec[i] : 0);
    ram_write32(0x800ff5a0, 0);
    ram_write32(0x800ff904, 0);
    ctx->r[29] = stack_top;
    ctx->r[28] = 0x800feebc;
    ctx->r[31] = 0x80001000;
    ctx->r[4] = start;
    call_mips(ctx, start_run);
    FUZZ_CHECK(ctx->r[29] == stack_top, "sp %08X after the run's start", ctx->r[29]);
    FUZZ_CHECK(name_end(progress + 4, 9) < 9, "level name without its end in the field");
    FUZZ_CHECK(name_end(progress + 13, 53) < 53, "checkpoint name without its end in the field");
    FUZZ_CHECK(ram_read32(progress) == checksum(progress), "record not sealed");

    ctx->r[4] = 1;
    ctx->r[31] = 0x80001000;
    call_mips(ctx, level_finish);
    FUZZ_CHECK(ctx->r[29] == stack_top, "sp %08X after the level's end", ctx->r[29]);
    FUZZ_CHECK(name_end(progress + 4, 9) < 9, "next level name without its end in the field");
    const bool ended = ram_read32(0x800ff2ec) == 3;
    FUZZ_CHECK(!ended || ram_read32(progress) == 0, "run ended with progress left");
    for (u32 a = 0; a < low_end; a++) FUZZ_CHECK(ram_read8(a) == untouched, "low byte %08X written", a);
    ram_write32(0x800ff2ec, 0);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    return {
        {"first_level", input("GATE", "", 3, 0, 0)},
        {"checkpoint_weapons", input("deep", "Bridge", 1, 0x81, 0)},
        {"last_level", input("SPIRE", "Top", 5, 0xfe, 0)},
        {"unknown_level", input("NOWHERE", "", 0, 0x0f, 0)},
        {"no_objects", input("GATE", "", 2, 0xff, 1)},
        {"empty_slots", input("DEEP", "", 2, 0xff, 2)},
        {"unterminated_names", [] {
             std::vector<u8> b = input("", "", 3, 0, 0);
             for (u32 i = 4; i < 66; i++) b[i] = 'X';
             return b;
         }()},
    };
}
