// The transition checks of the direction and the action button: the four
// angle bands, an animation already playing, and the action check's three
// branches with their sounds, animations and the camera-relative heading.
#include <gtest/gtest.h>

#include "game/player/player_checks.h"
#include "tests/game/player/player_machine.h"

using namespace player_test;

namespace {

constexpr u32 checks[4] = {player_try_state_16_addr, player_try_state_32_addr, player_try_state_512_addr,
                           player_try_state_1024_addr};
constexpr u32 loop_returns[4] = {0x8005ea6c, 0x8005ead4, 0x8005eb44, 0x8005ebb4};
constexpr u32 states[4] = {16, 32, 512, 1024};

CpuContext* checks_machine() {
    CpuContext* ctx = player_machine();
    player_lay_out();
    effects_record();
    return ctx;
}

}  // namespace

TEST(PlayerDirectionChecks, EachCheckEntersOnlyItsSignAndAngleBand) {
    struct Case {
        s8 x;
        u16 angle;
        u32 state;  // the one check that enters, 0 for none
    };
    const Case cases[] = {
        {-1, 767, 16},   {-1, 768, 0},     {-1, 3328, 512},  {-1, 3329, 16},  {-1, 2816, 512}, {-1, 2815, 0},
        {-1, 0, 16},     {-1, 4095, 16},   {1, 1280, 1024},  {1, 1281, 32},   {1, 2815, 32},   {1, 2816, 0},
        {1, 768, 1024},  {1, 767, 0},      {0, 0, 0},        {0, 1024, 0},    {0, 2048, 0},    {0, 3000, 0},
        {-128, 1000, 0}, {127, 3000, 0},
    };
    for (const Case& c : cases) {
        for (u32 i = 0; i < 4; i++) {
            CpuContext* ctx = checks_machine();
            ram_write8(player + pr::dir_x, u8(c.x));
            ram_write16(player + pr::dir_angle, c.angle);
            call_trace_start();
            const u32 v = run(ctx, checks[i], player);
            const bool enters = c.state == states[i];
            EXPECT_EQ(v, enters ? 1u : 0u) << int(c.x) << " " << c.angle << " check " << states[i];
            EXPECT_EQ(ram_read32(player + pr::state), enters ? states[i] : 1u) << int(c.x) << " " << c.angle;
            CallTrace expected{traced_call_by_address(checks[i], test_return, {player})};
            if (enters) expected.push_back(traced_call(object_set_anim_loop_addr, loop_returns[i], {player, 1, 1}));
            EXPECT_EQ(call_trace(), expected) << int(c.x) << " " << c.angle << " check " << states[i];
        }
    }
}

TEST(PlayerDirectionChecks, AnAnimationOneAlreadyPlayingIsNotRestarted) {
    for (u32 i = 0; i < 4; i++) {
        CpuContext* ctx = checks_machine();
        const u16 angles[4] = {0, 2000, 3000, 1000};
        ram_write8(player + pr::dir_x, i % 2 == 0 ? 0xff : 1);
        ram_write16(player + pr::dir_angle, angles[i]);
        ram_write8(player + pr::anim_number, 1);
        call_trace_start();
        EXPECT_EQ(run(ctx, checks[i], player), 1u) << i;
        EXPECT_EQ(ram_read32(player + pr::state), states[i]);
        EXPECT_EQ(targets(), (std::vector<u32>{checks[i]})) << i;
    }
}

TEST(PlayerActionCheck, StatesDirectionsSoundsAndAnimations) {
    struct Case {
        const char* what;
        u32 action, state, flags;
        s8 dx, dy;
        u32 result, new_state;
        CallTrace calls;  // the check's own calls
    };
    const u32 p = player;
    const Case cases[] = {
        {"no action", 0, 256, 0, 5, 5, 0, 256, {}},
        {"state 256 without direction", 1, 256, 0, 0, 0, 0, 256, {}},
        {"state 256: sound 0, then animation 12 from frame 6", 1, 256, 0, 0, -3, 1, 2048,
         {traced_call(sound_play_addr, 0x8005eddc, {0, 0x2000, 0}),
          traced_call(object_set_anim_addr, 0x8005eec0, {p, 12, 6, 0xffffffff})}},
        {"state 256, alternative sound 55", 1, 256, 8, 4, 0, 1, 2048,
         {traced_call(sound_play_addr, 0x8005eddc, {55, 0x2000, 0}),
          traced_call(object_set_anim_addr, 0x8005eec0, {p, 12, 6, 0xffffffff})}},
        {"walking without direction", 1, 32, 0, 0, 0, 0, 32, {}},
        {"walking: animation 12 from frame 0, then sound 0", 1, 16, 0, -1, 0, 1, 2048,
         {traced_call(object_set_anim_addr, 0x8005ee5c, {p, 12, 0, 0xffffffff}),
          traced_call(sound_play_addr, 0x8005ee80, {0, 0x2000, 0})}},
        {"walking 1024 with sound 55", 1, 1024, 8, 0, 9, 1, 2048,
         {traced_call(object_set_anim_addr, 0x8005ee5c, {p, 12, 0, 0xffffffff}),
          traced_call(sound_play_addr, 0x8005ee80, {55, 0x2000, 0})}},
        {"standing: state 256 silently, animation 5", 1, 1, 0, 0, 0, 1, 256,
         {traced_call(object_set_anim_addr, 0x8005eec0, {p, 5, 0, 0xffffffff})}},
        {"standing with flag 8: sound 72", 1, 8, 8, 3, 3, 1, 256,
         {traced_call(sound_play_addr, 0x8005eeac, {72, 0x2000, 0}),
          traced_call(object_set_anim_addr, 0x8005eec0, {p, 5, 0, 0xffffffff})}},
        {"a combination of walking bits counts as walking", 1, 0x30, 0, 1, 0, 1, 2048,
         {traced_call(object_set_anim_addr, 0x8005ee5c, {p, 12, 0, 0xffffffff}),
          traced_call(sound_play_addr, 0x8005ee80, {0, 0x2000, 0})}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = checks_machine();
        ram_write8(port + pr::port_action, u8(c.action));
        ram_write32(player + pr::state, c.state);
        ram_write16(player + pr::flags, u16(c.flags));
        ram_write8(player + pr::dir_x, u8(c.dx));
        ram_write8(player + pr::dir_y, u8(c.dy));
        ram_write16(player + pr::dir_angle, 700);
        ram_write16(player + pr::heading, 99);
        call_trace_start();
        EXPECT_EQ(run(ctx, player_try_state_256_addr, player), c.result) << c.what;
        EXPECT_EQ(ram_read32(player + pr::state), c.new_state) << c.what;
        EXPECT_EQ(calls_from(0x8005ed30, 0x8005eedc), c.calls) << c.what;
        const bool directed = c.new_state == 2048;
        EXPECT_EQ(ram_read16(player + pr::move_angle), directed ? 700u : 0u) << c.what;
        EXPECT_EQ(ram_read16(player + pr::heading), directed ? 700u : 99u) << c.what;
    }
}

TEST(PlayerActionCheck, TheHeadingTurnsWithTheCamera) {
    for (auto [camera_heading, angle, heading] : {std::tuple{1024, 3584, 512}, {0, 3584, 3584}, {4095, 1, 0}}) {
        CpuContext* ctx = checks_machine();
        camera_lay_out(u16(camera_heading));
        ram_write8(port + pr::port_action, 1);
        ram_write32(player + pr::state, 256);
        ram_write8(player + pr::dir_x, 1);
        ram_write16(player + pr::dir_angle, u16(angle));
        EXPECT_EQ(run(ctx, player_try_state_256_addr, player), 1u);
        EXPECT_EQ(ram_read16(player + pr::heading), u32(heading)) << camera_heading << " " << angle;
        EXPECT_EQ(ram_read16(player + pr::move_angle), u32(angle));
    }
}
