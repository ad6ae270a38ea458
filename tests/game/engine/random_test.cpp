// The game's random numbers against the sequence the game is known to draw.
#include <gtest/gtest.h>

#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 random_seed = 0x8006654c;
constexpr u32 random_next = 0x80066570;
constexpr u32 game_seed = 0x12a6cc58;

struct State {
    u32 w0, w1, w2;
    bool operator==(const State&) const = default;
};
State state() { return {ram_read32(0x800ffc14), ram_read32(0x800ffc18), ram_read32(0x800ffc1c)}; }

s32 draw(CpuContext* ctx, s32 n) { return s32(run(ctx, random_next, u32(n))); }

}  // namespace

TEST(Random, SeedSetsTheThreeWordsAndLeavesItsConstantsInV0V1) {
    CpuContext* ctx = startup_reset();
    run(ctx, random_seed, game_seed);
    EXPECT_EQ(state(), (State{game_seed, 0x12b9b0a1, 0x0aa2fb3f}));
    EXPECT_EQ(ctx->r[2], 0x0aa2fb3fu);
    EXPECT_EQ(ctx->r[3], 0x12b9b0a1u);
    EXPECT_EQ(ctx->cycles, 16u);  // eight instructions
}

TEST(Random, TheGamesSeedGivesItsKnownSequence) {
    CpuContext* ctx = startup_reset();
    run(ctx, random_seed, game_seed);
    EXPECT_EQ(draw(ctx, 100), 99);
    EXPECT_EQ(state(), (State{0x4d9dfe97, 0x63fe2e1f, 0x0446ab01}));
    // What the routine leaves behind besides v0.
    EXPECT_EQ(ctx->r[3], u32(s32(0x4d9dfe97) >> 4));
    EXPECT_EQ(ctx->r[4], 0xefefeff0u);
    EXPECT_EQ(ctx->r[7], game_seed * 0x12b9b0a1u);
    for (s32 expected : {63, 81, 0, 79}) EXPECT_EQ(draw(ctx, 100), expected);
    // The same seed starts the same sequence again.
    run(ctx, random_seed, game_seed);
    EXPECT_EQ(draw(ctx, 100), 99);
}

TEST(Random, RangeEdgesAllAdvanceTheStateAlike) {
    struct Case {
        s32 n;
        s32 first;
    };
    // The first x is 0x4d9dfe97. 0 gives 0; 65536 overflows into the low 16
    // bits read signed; a negative range gives values in [n, 0].
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{65536, -361}, Case{-100, -100}, Case{32768, 0xfe97 / 2}}) {
        CpuContext* ctx = startup_reset();
        run(ctx, random_seed, game_seed);
        EXPECT_EQ(draw(ctx, c.n), c.first) << c.n;
        EXPECT_EQ(state(), (State{0x4d9dfe97, 0x63fe2e1f, 0x0446ab01})) << c.n;
    }
}

TEST(Random, ValuesStayInRangeForEveryRangeUpTo32768) {
    CpuContext* ctx = startup_reset();
    run(ctx, random_seed, game_seed);
    for (s32 n : {2, 3, 7, 100, 255, 1000, 4096, 32767, 32768}) {
        s32 low = n, high = -1;
        for (int i = 0; i < 2000; i++) {
            s32 v = draw(ctx, n);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        EXPECT_GE(low, 0) << n;
        EXPECT_LE(high, n - 1) << n;
        // The whole range is reached.
        EXPECT_LE(low, n / 50) << n;
        EXPECT_GE(high, n - 1 - n / 50) << n;
    }
}
