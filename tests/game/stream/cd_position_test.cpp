// Logical sectors and the drive's BCD positions: sector n at position n + 150.
#include <gtest/gtest.h>

#include "game/stream/cd_reads.h"
#include "tests/support/cd_sectors.h"
#include "tests/game/stream/cd_lib_machine.h"

using namespace cd_test;

namespace {

constexpr u32 block = 0x80100000;

}  // namespace

TEST(CdPositions, KnownSectorsAndTheirPositions) {
    CpuContext* ctx = startup_reset();
    struct Case {
        s32 sector;
        std::vector<u8> pos;
    };
    const Case cases[] = {
        {0, {0x00, 0x02, 0x00}},        {-150, {0x00, 0x00, 0x00}},  {74, {0x00, 0x02, 0x74}},
        {4350, {0x01, 0x00, 0x00}},     {75, {0x00, 0x03, 0x00}},    {449849, {0x99, 0x59, 0x74}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sector);
        ram_write32(block, 0xeeeeeeee);
        EXPECT_EQ(run(ctx, cd_sector_to_pos_addr, u32(c.sector), block), block);
        EXPECT_EQ(bytes_at(block, 3), c.pos);
        EXPECT_EQ(ram_read8(block + 3), 0xeeu);  // three bytes only
        EXPECT_EQ(s32(run(ctx, cd_pos_to_sector_addr, block)), c.sector);
    }
    // An odd address, and digits that are not BCD taken as they come.
    EXPECT_EQ(run(ctx, cd_sector_to_pos_addr, 4350, block + 1), block + 1);
    EXPECT_EQ(bytes_at(block + 1, 3), (std::vector<u8>{0x01, 0x00, 0x00}));
    ram_write8(block, 0x0a);
    ram_write8(block + 1, 0x00);
    ram_write8(block + 2, 0x0f);
    EXPECT_EQ(s32(run(ctx, cd_pos_to_sector_addr, block)), (10 * 60) * 75 + 15 - 150);
}

TEST(CdPositions, TheConversionsAreInverseOverTheWholeDisc) {
    CpuContext* ctx = startup_reset();
    for (s32 n = -150; n <= 449849; n++) {
        ctx->r[kit::a0] = u32(n);
        ctx->r[kit::a1] = block;
        ctx->r[kit::ra] = test_return;
        call_mips(ctx, cd_sector_to_pos_addr);
        ctx->r[kit::a0] = block;
        call_mips(ctx, cd_pos_to_sector_addr);
        ASSERT_EQ(s32(ctx->r[kit::v0]), n);
        const u32 a = u32(n + 150);
        ASSERT_EQ(ram_read8(block + 2), bcd(a % 75)) << n;
    }
}
