// Draw distance and fog: the block's words, the fog shift for each side of
// 4,096, the object depth limit with the console's quotient, and the call
// the host's draw-distance setting makes by address.
#include <cstring>

#include "game/gpu_lib/geom_roots.h"
#include "game/world/draw_distance.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/call_trace.h"
#include "tests/support/step_limit.h"

using namespace world_test;

namespace {

s32 word(u32 at) { return s32(ram_read32(at)); }

void setup_game_corner(CpuContext* ctx) { run(ctx, draw_distance_setup_addr, 256, 120, 256); }

}  // namespace

TEST(DrawDistance, FogShiftRoundsShorterBelowAndLongerAbove4096) {
    struct Case {
        u32 length;
        s32 shift;
    };
    const Case cases[] = {{4096, 0}, {2048, 1}, {3000, 1}, {1, 12},         {0, 13},          {4097, -1},
                          {5000, -1}, {8192, -1}, {8193, -2}, {0x80000000u, -19}};
    CpuContext* ctx = world_machine();
    setup_game_corner(ctx);
    for (const Case& c : cases) {
        ram_write32(world::fog_shift, 0x5555);
        run(ctx, draw_distance_addr, 10, 6000, c.length);
        EXPECT_EQ(word(world::fog_shift), c.shift) << c.length;
    }
}

// Above 2^31 no shift within 32 bits reaches the length: it takes the shift
// of 2^31 instead of searching for ever.
TEST(DrawDistance, FogLengthsAbove2To31TakeTheShiftOf2To31) {
    CpuContext* ctx = world_machine();
    setup_game_corner(ctx);
    for (u32 length : {0x80000001u, 0xc0000000u, 0xffffffffu}) {
        ctx->r[kit::a0] = 10;
        ctx->r[kit::a1] = 0;
        ctx->r[kit::a2] = length;
        ctx->r[kit::ra] = test_return;
        ASSERT_TRUE(finishes_within(ctx, draw_distance_addr, 1'000'000)) << length;
        EXPECT_EQ(word(world::fog_shift), -19) << length;
    }
}

TEST(DrawDistance, GameStartValuesFillTheBlock) {
    CpuContext* ctx = world_machine();
    ram_write32(world::draw_distance_spare, 77);
    setup_game_corner(ctx);
    EXPECT_EQ(word(world::view_corner), 256);
    EXPECT_EQ(word(world::view_corner + 4), 120);
    EXPECT_EQ(word(world::view_corner + 8), 256);
    EXPECT_EQ(word(world::draw_distance_spare), 0);

    call_trace_start();
    run(ctx, draw_distance_addr, 10, 6000, 2048);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(draw_distance_addr, test_return, {10, 6000, 2048}),
                                       traced_call(geom_sqrt_addr, 0x8007d7d8, {145472})}));
    // Fog start plus fog length.
    EXPECT_EQ(word(world::drawing_limit), 8048);
    EXPECT_EQ(word(world::fog_start), 6000);
    EXPECT_EQ(word(world::fog_shift), 1);
    EXPECT_EQ(word(world::near_depth), 10);
    EXPECT_EQ(word(world::drawing_limit_in_force), 8048);
    // The limit times the library's root of 145,472 (about 381.4) over 256.
    const s32 root = s32(run(ctx, geom_sqrt_addr, 145472));
    EXPECT_NEAR(root, 381, 1);
    EXPECT_EQ(word(world::object_depth_limit), root * 8048 / 256);
}

TEST(DrawDistance, FogLengthZeroEndsTheDrawingAtTheFogStart) {
    CpuContext* ctx = world_machine();
    setup_game_corner(ctx);
    run(ctx, draw_distance_addr, 10, 6000, 0);
    EXPECT_EQ(word(world::drawing_limit), 6000);
    EXPECT_EQ(word(world::drawing_limit_in_force), 6000);
    EXPECT_EQ(word(world::fog_shift), 13);
}

// With a view-corner z of 0 the division by zero gives the console's
// quotient: -1 for a product >= 0, 1 for a negative one.
TEST(DrawDistance, ViewCornerZZeroGivesTheConsolesQuotient) {
    CpuContext* ctx = world_machine();
    run(ctx, draw_distance_setup_addr, 256, 120, 0);
    run(ctx, draw_distance_addr, 10, 6000, 2048);
    EXPECT_EQ(word(world::object_depth_limit), -1);
    run(ctx, draw_distance_addr, 10, u32(-9000), 2048);
    EXPECT_EQ(word(world::object_depth_limit), 1);
}

// The host's draw-distance setting keeps the whole context aside, calls the
// routine by its address with its own values and puts the context back but
// for the cycle counter: the routine must hand back sp and the saved
// registers as it found them and depend on nothing but its arguments and the
// view-corner vector.
TEST(DrawDistance, CalledByAddressWithASavedContext) {
    CpuContext* ctx = world_machine();
    setup_game_corner(ctx);
    run(ctx, draw_distance_addr, 10, 6000, 2048);
    for (u32 r = 16; r < 24; r++) ctx->r[r] = 0x11110000 + r;
    ctx->r[kit::sp] = 0x801ffe00;
    ctx->r[kit::ra] = 0x80030800;
    CpuContext saved;
    std::memcpy(&saved, ctx, sizeof saved);
    const u64 cycles = ctx->cycles;
    ctx->r[kit::a0] = u32(word(world::near_depth));
    ctx->r[kit::a1] = 11904;
    ctx->r[kit::a2] = 4096;
    call_mips(ctx, draw_distance_addr);
    EXPECT_GT(ctx->cycles, cycles);
    for (u32 r = 16; r < 24; r++) EXPECT_EQ(ctx->r[r], saved.r[r]) << r;
    EXPECT_EQ(ctx->r[kit::sp], saved.r[kit::sp]);
    EXPECT_EQ(ctx->r[kit::ra], saved.r[kit::ra]);
    EXPECT_EQ(word(world::near_depth), 10);
    EXPECT_EQ(word(world::fog_start), 11904);
    EXPECT_EQ(word(world::drawing_limit_in_force), 16000);
    EXPECT_EQ(word(world::fog_shift), 0);
    const s32 root = s32(run(ctx, geom_sqrt_addr, 145472));
    EXPECT_EQ(word(world::object_depth_limit), root * 16000 / 256);
}
