// The second random generator draws the main generator's sequence from its
// own words, and the signed angle difference.
#include <gtest/gtest.h>

#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 random2_seed = 0x800771f4;
constexpr u32 random2_next = 0x80077218;
constexpr u32 angle_delta = 0x80077274;
constexpr u32 random_seed = 0x8006654c;
constexpr u32 random_next = 0x80066570;

}  // namespace

TEST(Random2, SeedSetsItsOwnThreeWords) {
    CpuContext* ctx = startup_reset();
    run(ctx, random2_seed, 0x9f6ad);
    EXPECT_EQ(ram_read32(0x800ffd00), 0x9f6adu);
    EXPECT_EQ(ram_read32(0x800ffd04), 0x12b9b0a1u);
    EXPECT_EQ(ram_read32(0x800ffd08), 0x0aa2fb3fu);
    EXPECT_EQ(ram_read32(0x800ffc14), 0u);  // the main generator's words untouched
}

TEST(Random2, DrawsTheMainGeneratorsSequenceFromTheSameSeed) {
    CpuContext* ctx = startup_reset();
    run(ctx, random2_seed, 0x9f6ad);
    run(ctx, random_seed, 0x9f6ad);
    for (u32 limit : {100u, 1u, 0u, 32768u, 7u, 65536u, 4096u}) {
        const u32 a = run(ctx, random2_next, limit);
        const u32 b = run(ctx, random_next, limit);
        EXPECT_EQ(a, b) << limit;
        EXPECT_EQ(ram_read32(0x800ffd00), ram_read32(0x800ffc14));
        EXPECT_EQ(ram_read32(0x800ffd04), ram_read32(0x800ffc18));
        EXPECT_EQ(ram_read32(0x800ffd08), ram_read32(0x800ffc1c));
    }
}

TEST(Random2, LimitsZeroToThirtyTwoKStayInRange) {
    CpuContext* ctx = startup_reset();
    run(ctx, random2_seed, 0x9f6ad);
    for (int i = 0; i < 50; i++) EXPECT_EQ(run(ctx, random2_next, 0), 0u);
    for (s32 n : {1, 2, 3, 100, 4096, 32767, 32768}) {
        for (int i = 0; i < 500; i++) {
            const s32 v = s32(run(ctx, random2_next, u32(n)));
            ASSERT_GE(v, 0) << n;
            ASSERT_LT(v, n) << n;
        }
    }
}

TEST(AngleDelta, GivesTheShortestSignedDifference) {
    struct Case {
        u32 from, to;
        s32 delta;
    };
    const Case cases[] = {{0, 2048, 2048},  {2048, 0, -2048}, {0, 4095, -1}, {4095, 0, 1},
                          {5000, 904, 0},   {0, 2049, -2047}, {100, 50, -50}, {0xffff0010, 0x20, 16}};
    for (const Case& c : cases) {
        CpuContext* ctx = startup_reset();
        EXPECT_EQ(s32(run(ctx, angle_delta, c.from, c.to)), c.delta) << c.from << " " << c.to;
    }
}
