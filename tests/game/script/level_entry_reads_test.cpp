// The level-entry readers on entries laid out in RAM: where each kind keeps
// its entry list and its position, and the flag sets.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 level_entry_data = 0x80066088;
constexpr u32 level_entry_get = 0x8006613c;
constexpr u32 entry_flags_has = 0x80064180;
constexpr u32 entry_flags_skip = 0x800641b8;
constexpr u32 table = 0x80100000;
constexpr u32 vec = 0x80101000;

void put_halves(u32 addr, const std::vector<u16>& halves) {
    for (size_t i = 0; i < halves.size(); i++) ram_write16(addr + u32(2 * i), halves[i]);
}

// One entry, index 0, at addr.
void one_entry(u32 addr) {
    ram_write32(0x800ff624, table);
    ram_write32(0x800ff628, 1);
    ram_write32(table, addr);
}

}  // namespace

TEST(LevelEntryData, GivesEachKindsEntryListAndZeroForKindsWithout) {
    struct Case {
        u16 kind;
        u32 offset;  // 0: none
    };
    const Case cases[] = {{1, 6}, {5, 4}, {2, 2}, {3, 2}, {6, 2}, {8, 2}, {9, 2}, {10, 2}, {1000, 2}, {1001, 2},
                          {4, 0}, {7, 0}, {255, 0}, {500, 0}, {501, 0}, {11, 0}, {1002, 0}, {0xffff, 0}};
    for (const Case& c : cases) {
        CpuContext* ctx = startup_reset();
        const u32 entry = 0x80102002;
        one_entry(entry);
        ram_write16(entry, c.kind);
        const u32 got = run(ctx, level_entry_data, 0);
        EXPECT_EQ(got, c.offset ? entry + c.offset : 0u) << c.kind;
    }
}

TEST(LevelEntryGet, FindsThePositionAtTheFirstMultipleOfFour) {
    struct Case {
        u32 entry;
        std::vector<u16> halves;  // kind and header from the entry on
        u32 position;             // from the entry
    };
    const Case cases[] = {
        // kind 1: empty list, empty flag set (0xff at +8)
        {0x80102000, {1, 7, 0, 0, 0x00ff}, 12},
        {0x80102002, {1, 7, 0, 0, 0x00ff}, 10},
        // kind 1 with one list member and a flag set 4, 1
        {0x80102000, {1, 7, 0, 1, 9, 0x0104, 0x00ff}, 16},
        // kind 7 as kind 1
        {0x80102002, {7, 7, 0, 0, 0x0102, 0x00ff}, 14},
        // kind 3 two past a multiple of 4: count 1 and 0 both at +6; aligned, count 0 at +4
        {0x80102002, {3, 1, 5}, 6},
        {0x80102002, {3, 0}, 6},
        {0x80102000, {3, 0}, 4},
        {0x80102000, {8, 2, 5, 6}, 8},
        {0x80102000, {1001, 1, 5}, 8},
        // kind 5: list count at +4
        {0x80102000, {5, 0, 0}, 8},
        {0x80102002, {5, 0, 1, 4}, 10},
        // kind 500/501 at +4 aligned, +2 two past
        {0x80102000, {500}, 4},
        {0x80102002, {500}, 2},
        {0x80102002, {501}, 2},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = startup_reset();
        one_entry(c.entry);
        put_halves(c.entry, c.halves);
        const u32 q = c.entry + c.position;
        ram_write32(q, 1);
        ram_write32(q + 4, u32(-1));
        ram_write32(q + 8, 2);
        const u32 got = run(ctx, level_entry_get, vec, 0);
        EXPECT_EQ(got, q + 12) << std::hex << c.entry << " kind " << std::dec << c.halves[0];
        EXPECT_EQ(ram_read32(vec), 4096u);
        EXPECT_EQ(ram_read32(vec + 4), u32(-4096));
        EXPECT_EQ(ram_read32(vec + 8), 8192u);
    }
}

TEST(LevelEntryGet, KindsWithoutAPositionWriteNothingAndGiveZero) {
    for (u16 kind : {2, 4, 6, 9, 255, 11}) {
        CpuContext* ctx = startup_reset();
        one_entry(0x80102000);
        put_halves(0x80102000, {kind, 0, 0, 0, 0, 0, 0, 0});
        for (u32 k = 0; k < 12; k += 4) ram_write32(vec + k, 0x5a5a5a5a);
        EXPECT_EQ(run(ctx, level_entry_get, vec, 0), 0u) << kind;
        for (u32 k = 0; k < 12; k += 4) EXPECT_EQ(ram_read32(vec + k), 0x5a5a5a5au) << kind;
    }
}

TEST(EntryFlags, HasComparesTheLowByteAndStopsAtTheTerminator) {
    struct Case {
        std::vector<u8> set;
        u32 value;
        u32 has;
    };
    const Case cases[] = {
        {{2, 4, 0xff}, 1, 0}, {{4, 1, 0xff}, 1, 1},   {{0xff}, 1, 0},     {{1, 0xff}, 0x101, 1},
        {{1, 0xff}, 0xff, 0}, {{0xff, 1}, 1, 0},       {{2, 4, 0xff}, 4, 1},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = startup_reset();
        for (size_t i = 0; i < c.set.size(); i++) ram_write8(0x80102001 + u32(i), c.set[i]);
        EXPECT_EQ(run(ctx, entry_flags_has, c.value, 0x80102001), c.has) << c.value;
    }
}

TEST(EntryFlags, SkipGivesTheAddressPastTheTerminator) {
    CpuContext* ctx = startup_reset();
    const u8 set[] = {2, 4, 1, 0xff, 7};
    for (u32 i = 0; i < sizeof set; i++) ram_write8(0x80102001 + i, set[i]);
    EXPECT_EQ(run(ctx, entry_flags_skip, 0x80102001), 0x80102005u);
    EXPECT_EQ(run(ctx, entry_flags_skip, 0x80102004), 0x80102005u);
}

TEST(EntryFlags, ASetWithoutTerminatorIsReadNoFurtherThan64K) {
    CpuContext* ctx = startup_reset();
    for (u32 i = 0; i < 0x10100; i += 4) ram_write32(0x80110000 + i, 0x01010101);
    EXPECT_EQ(run(ctx, entry_flags_has, 2, 0x80110000), 0u);
    EXPECT_EQ(run(ctx, entry_flags_skip, 0x80110000), 0x80120000u);
}
