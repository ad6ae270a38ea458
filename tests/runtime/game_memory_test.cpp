// Host code's reads and writes of game memory by MIPS address: every segment
// and mirror of RAM, the scratchpad, the bus, and writes during a speculative
// run going through the journal so that the run's end puts them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/bus.h"
#include "runtime/game_memory.h"
#include "runtime/journal.h"
#include "runtime/memory.h"
#include "runtime/speculative_run.h"
#include "tests/support/machine.h"

namespace {

TEST(GameMemory, ReadsByAddressInEverySegmentAndMirror) {
    CpuContext* ctx = test_machine_reset();
    ram_write32(0x1000, 0x11223344);
    for (u32 addr : {0x00001000u, 0x80001000u, 0xA0001000u, 0x80201000u, 0x80601000u}) {
        EXPECT_EQ(game_read32(ctx, addr), 0x11223344u) << std::hex << addr;
        EXPECT_EQ(game_read16(ctx, addr + 2), 0x1122u) << std::hex << addr;
        EXPECT_EQ(game_read8(ctx, addr + 3), 0x11u) << std::hex << addr;
    }
    // An unaligned word at the end of RAM wraps to its start.
    ram_write16(0x1FFFFE, 0xBBAA);
    ram_write16(0, 0xDDCC);
    EXPECT_EQ(game_read32(ctx, 0x801FFFFE), 0xDDCCBBAAu);

    std::memcpy(scratchpad + 0x10, "\x01\x02\x03\x04", 4);
    for (u32 addr : {0x1F800010u, 0x9F800010u}) EXPECT_EQ(game_read32(ctx, addr), 0x04030201u) << std::hex << addr;

    // Anything else is the bus: the memory-control words read back.
    game_write32(ctx, 0x1F801008, 0x0013243F);
    EXPECT_EQ(memory_control[2], 0x0013243Fu);
    EXPECT_EQ(game_read32(ctx, 0x1F801008), 0x0013243Fu);
}

TEST(GameMemory, WritesStoreDirectlyOutsideASpeculativeRun) {
    CpuContext* ctx = test_machine_reset();
    game_write32(ctx, 0xA0010000, 0xCAFEF00D);
    game_write16(ctx, 0x80210006, 0xBEEF);  // a mirror
    game_write8(ctx, 0x00010009, 0x5A);
    game_write32(ctx, 0x801FFFFE, 0x44332211);  // wraps
    game_write16(ctx, 0x1F800020, 0x7788);
    EXPECT_EQ(ram_read32(0x10000), 0xCAFEF00Du);
    EXPECT_EQ(ram_read16(0x10006), 0xBEEFu);
    EXPECT_EQ(ram_read8(0x10009), 0x5Au);
    EXPECT_EQ(ram_read16(0x1FFFFE), 0x2211u);
    EXPECT_EQ(ram_read16(0), 0x4433u);
    EXPECT_EQ(scratchpad[0x20] | scratchpad[0x21] << 8, 0x7788);
    EXPECT_TRUE(journal.entries.empty());
}

TEST(GameMemory, WritesInASpeculativeRunAreJournaledAndRolledBack) {
    CpuContext* ctx = test_machine_reset();
    for (u32 i = 0x10000; i < 0x12000; i += 4) ram_write32(i, i ^ 0x5A5A5A5A);
    scratchpad[0x40] = 0x12;
    const std::vector<u8> ram_before(ram, ram + ram_size);

    speculative_run_begin(ctx, 100'000);
    game_write32(ctx, 0x80010000, 1);
    game_write16(ctx, 0x80010006, 2);
    game_write8(ctx, 0x80210009, 3);
    game_write32(ctx, 0x80010FFE, 0xAABBCCDD);  // across two words
    game_write8(ctx, 0x1F800040, 0x34);
    EXPECT_EQ(game_read32(ctx, 0x80010000), 1u);
    EXPECT_EQ(game_read16(ctx, 0x80010006), 2u);
    EXPECT_EQ(game_read8(ctx, 0x80010009), 3u);
    EXPECT_EQ(game_read32(ctx, 0x80010FFE), 0xAABBCCDDu);
    EXPECT_EQ(scratchpad[0x40], 0x34);
    std::vector<u32> journaled;
    for (const JournalEntry& e : journal.entries) journaled.push_back(e.index * 4);
    std::sort(journaled.begin(), journaled.end());
    EXPECT_EQ(journaled, (std::vector<u32>{0x10000, 0x10004, 0x10008, 0x10FFC, 0x11000}));
    speculative_run_end(ctx);

    EXPECT_TRUE(std::equal(ram_before.begin(), ram_before.end(), ram));
    EXPECT_EQ(scratchpad[0x40], 0x12);
}

}  // namespace
