// The body turn: the immediate turn of body and torso, and the eased torso
// turn with its counter-rotation and its step toward the target.
#include <gtest/gtest.h>

#include "game/player/body_turn.h"
#include "tests/game/player/player_machine.h"

using namespace player_test;

namespace {

constexpr u32 instance = 0x80154000;  // the model instance
constexpr u32 torso = instance + 86;

}  // namespace

TEST(BodyTurn, ImmediateOrEasedWithTheCounterRotationAndTheStep) {
    struct Case {
        const char* what;
        u32 twist, yaw, fixed;
        u8 from_stick, held;
        s16 body_before;
        u16 torso_before;
        bool eased;
        u16 torso_after;
        s32 step;
    };
    const Case cases[] = {
        {"fixed flag", 300, 500, 1, 0, 0, 100, 50, false, 300, 0},
        {"aim from the stick", 300, 500, 0, 1, 0, 100, 50, false, 300, 0},
        {"first frame of an aim button", 300, 500, 0, 0, 1, 100, 50, false, 300, 0},
        {"aim button held on: eased", 300, 100, 0, 0, 2, 100, 50, true, 50, 31},
        {"body turn 1025: immediate", 300, 1125, 0, 0, 0, 100, 50, false, 300, 0},
        {"body turn exactly 1024: eased", 300, 1124, 0, 0, 0, 100, 1000, true, u16(1000 - 1024) & 0xfff, 40},
        {"body turn exactly 3072: eased", 0, 3172, 0, 0, 0, 100, 0, true, 0, 0},
        {"body 100 -> 4000: counter-rotated by +196", 0x1100, 4000, 0, 0, 0, 100, 300, true, 496, -30},
        {"torso off by 1025: immediate", 1125, 100, 0, 0, 0, 100, 100, false, 1125, 0},
        {"torso 1024 short of T: the longer way, -384", 1124, 100, 0, 0, 0, 100, 100, true, 100, -384},
        {"torso 1024 past T: the longer way, +384", 100, 100, 0, 0, 0, 100, 1124, true, 1124, 384},
        {"q = -9: step -1", 91, 100, 0, 0, 0, 100, 100, true, 100, -1},
        {"q = 9: step 1", 109, 100, 0, 0, 0, 100, 100, true, 100, 1},
        {"q = -7: step 0", 93, 100, 0, 0, 0, 100, 100, true, 100, 0},
        {"d = 0: no counter-rotation, the turn still armed", 400, 100, 0, 0, 0, 100, 200, true, 200, 25},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = player_machine();
        player_lay_out();
        ram_write32(player + pr::model, instance);
        ram_write8(player + pr::aim_from_stick, c.from_stick);
        ram_write8(player + pr::aim_held, c.held);
        ram_write16(player + pr::heading, u16(c.body_before));
        ram_write16(torso, c.torso_before);
        ram_write32(player + pr::torso_target, 0x5555);
        ram_write32(player + pr::torso_step, 0x5555);
        ram_write32(player + pr::torso_count, 3);
        const u32 sp_before = ctx->r[kit::sp];
        call_trace_start();
        run(ctx, body_turn_addr, player, c.twist, c.yaw, c.fixed);
        EXPECT_EQ(call_trace().size(), 1u) << c.what;  // a leaf
        EXPECT_EQ(ctx->r[kit::sp], sp_before) << c.what;
        EXPECT_EQ(ram_read16(player + pr::heading), c.yaw & 0xfff) << c.what;
        EXPECT_EQ(ram_read16(torso), c.torso_after) << c.what;
        EXPECT_EQ(s32(ram_read32(player + pr::torso_step)), c.step) << c.what;
        EXPECT_EQ(ram_read32(player + pr::torso_count), c.eased ? 8u : 0u) << c.what;
        EXPECT_EQ(ram_read32(player + pr::torso_target), c.eased ? (c.twist & 0xfff) : 0x5555u) << c.what;
    }
}
