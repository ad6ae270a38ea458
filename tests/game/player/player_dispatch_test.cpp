// The state dispatch: which transition check of a movement state's list
// fires for the state and the input, the fall-back to standing, the states
// without a body, and the standing state's idle voice lines.
#include <gtest/gtest.h>

#include "tests/game/player/player_update_machine.h"

using namespace player_test;

namespace {

enum class Input { rest, forward, back, left, right, jump, crouch, dash, wheel };

void input(Input in) {
    switch (in) {
        case Input::rest: break;
        case Input::forward: stick(-128, 0); break;
        case Input::back: stick(127, 0); break;
        // The step checks test the forward axis's sign with the angle: a
        // step left is a little forward, a step right a little back.
        case Input::left: stick(-20, -127); break;
        case Input::right: stick(20, 127); break;
        case Input::jump: ram_write8(port + pr::port_jump, 1); break;
        case Input::crouch: ram_write8(port + pr::port_action, 1); break;
        case Input::dash:
            ram_write8(port + pr::port_action, 1);
            stick(20, 127);
            break;
        case Input::wheel:
            ram_write32(player + pr::engaged_a, device);
            ram_write32(port + pr::port_type, 0x73);
            ram_write8(port + pr::port_sticks + 2, 0x40);
            break;
    }
}

}  // namespace

TEST(PlayerDispatch, TheCheckThatFiresForEachStateAndInput) {
    struct Case {
        const char* what;
        u32 state;
        Input in;
        u8 finished;
        std::vector<u32> calls;
        u32 state_after;
    };
    const std::vector<u32> s_all{0x8005fd18, 0x8005fd28, 0x8005fd38, 0x8005fd48, 0x8005fd58,
                                 0x8005fd68, 0x8005fd78, 0x8005fd88, 0x8005fd98};
    const std::vector<u32> t_all{0x800606c8, 0x800606d8, 0x800606e8, 0x800606f8, 0x80060708, 0x80060728};
    auto join = [](std::vector<u32> a, const std::vector<u32>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"standing at rest: all nine, no change", 1, Input::rest, 0, s_all, 1},
        {"standing, stick forward: walks", 1, Input::forward, 0, {0x8005fd18}, 16},
        {"standing, stick back", 1, Input::back, 0, {0x8005fd18, 0x8005fd28}, 32},
        {"standing, stick left", 1, Input::left, 0, {0x8005fd18, 0x8005fd28, 0x8005fd38}, 512},
        {"standing, stick right", 1, Input::right, 0, {0x8005fd18, 0x8005fd28, 0x8005fd38, 0x8005fd48}, 1024},
        {"standing, jump", 1, Input::jump, 0, {0x8005fd18, 0x8005fd28, 0x8005fd38, 0x8005fd48, 0x8005fd58}, 2},
        {"standing, crouch", 1, Input::crouch, 0,
         {0x8005fd18, 0x8005fd28, 0x8005fd38, 0x8005fd48, 0x8005fd58, 0x8005fd68, 0x8005fd78}, 256},
        {"standing, wheel in reach and aiming", 1, Input::wheel, 0,
         {0x8005fd18, 0x8005fd28, 0x8005fd38, 0x8005fd48, 0x8005fd58, 0x8005fd68, 0x8005fd78, 0x8005fd88}, 0x10000},
        {"standing, animation ended: restarted", 1, Input::rest, 1, join(s_all, {0x8005fdd0}), 1},
        {"landing, running", 8, Input::rest, 0,
         {0x800604c8, 0x800604d8, 0x800604e8, 0x800604f8, 0x80060508, 0x80060518, 0x80060528}, 8},
        {"landing, ended: stands", 8, Input::rest, 1,
         {0x800604c8, 0x800604d8, 0x800604e8, 0x800604f8, 0x80060508, 0x80060518, 0x80060528, 0x80060728}, 1},
        {"landing, stick right", 8, Input::right, 0, {0x800604c8, 0x800604d8, 0x800604e8, 0x800604f8}, 1024},
        {"walking forward, stick at rest: stands", 16, Input::rest, 0,
         {0x80060564, 0x80060574, 0x80060584, 0x80060594, 0x800605a4, 0x800605b4, 0x800605c4, 0x80060728}, 1},
        {"walking forward, stick reversed: stays", 16, Input::back, 0,
         {0x80060564, 0x80060574, 0x80060584, 0x80060594, 0x800605a4, 0x800605b4, 0x800605c4}, 16},
        {"walking forward, jump", 16, Input::jump, 0, {0x80060564, 0x80060574, 0x80060584}, 2},
        {"walking back, stick at rest: stands", 32, Input::rest, 0,
         {0x800605e4, 0x800605f4, 0x80060604, 0x80060614, 0x80060624, 0x80060634, 0x80060644, 0x80060728}, 1},
        {"walking back, stick left", 32, Input::left, 0, {0x800605e4}, 512},
        {"stepping left, stick forward: walks", 512, Input::forward, 0, {0x80060664}, 16},
        {"stepping left, at rest: stands", 512, Input::rest, 0, join({0x80060664, 0x80060674, 0x80060684}, t_all), 1},
        {"stepping left, stick left: stays", 512, Input::left, 0,
         {0x80060664, 0x80060674, 0x80060684, 0x800606c8, 0x800606d8, 0x800606e8, 0x800606f8, 0x80060708}, 512},
        {"stepping right, stick left", 1024, Input::left, 0, {0x80060698, 0x800606a8, 0x800606b8}, 512},
        {"stepping right, at rest: stands", 1024, Input::rest, 0, join({0x80060698, 0x800606a8, 0x800606b8}, t_all), 1},
        {"stepping right, crouch at rest: not in a moving state", 1024, Input::crouch, 0,
         join({0x80060698, 0x800606a8, 0x800606b8}, t_all), 1},
        {"stepping right, crouch with the stick: dash", 1024, Input::dash, 0,
         {0x80060698, 0x800606a8, 0x800606b8, 0x800606c8, 0x800606d8, 0x800606e8}, 2048},
        {"no body: 0", 0, Input::forward, 1, {}, 0},
        {"no body: 64", 64, Input::forward, 1, {}, 64},
        {"no body: 0x80000", 0x80000, Input::jump, 1, {}, 0x80000},
        {"no body: two bits", 0x11, Input::rest, 1, {}, 0x11},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = update_machine();
        ram_write32(player + pr::state, c.state);
        ram_write8(player + pr::anim_finished, c.finished);
        ram_write16(player + pr::idle_count, 7);
        input(c.in);
        call_trace_start();
        update(ctx);
        EXPECT_EQ(body_returns(), c.calls) << c.what;
        EXPECT_EQ(ram_read32(player + pr::state), c.state_after) << c.what;
        // Standing counts the idle frames when no check fires, every other
        // body clears them, and a value without a body leaves them.
        const u32 idle = c.state == 1 ? (c.state_after == 1 ? 8 : 7) : (c.calls.empty() ? 7 : 0);
        EXPECT_EQ(ram_read16(player + pr::idle_count), idle) << c.what;
    }
}

TEST(PlayerDispatch, TheWholeFrameOfAStandingPlayerWhoseStickGoesForward) {
    CpuContext* ctx = update_machine();
    input(Input::forward);
    call_trace_start();
    update(ctx);
    EXPECT_EQ(update_calls(), (CallTrace{
                                  traced_call(player_move_collide_addr, 0x8005f8cc, {player}),
                                  traced_call(player_read_directions_addr, 0x8005fb94, {player}),
                                  traced_call(player_try_state_16_addr, 0x8005fd18, {player}),
                              }));
    EXPECT_EQ(ram_read32(player + pr::state), 16u);
}

TEST(PlayerIdle, VoiceLinesAtTheTwoThresholds) {
    struct Case {
        const char* what;
        u16 before, after;
        std::vector<u32> calls;
    };
    const Case cases[] = {
        {"1348 -> 1349: nothing", 1348, 1349, {}},
        {"1349 -> 1350: a line played", 1349, 1350, {0x8005fdf0, 0x8005fe00}},
        {"4049 -> 4050: a line requested, back to 1350", 4049, 1350, {0x8005fe1c, 0x8005fe30}},
        {"1350 -> 1351: nothing again", 1350, 1351, {}},
        {"65535 wraps to 0", 0xffff, 0, {}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = update_machine();
        ram_write16(player + pr::idle_count, c.before);
        doubles().draws = {5};
        call_trace_start();
        update(ctx);
        std::vector<u32> r = body_returns();
        r.erase(r.begin(), r.begin() + 9);  // the standing checks
        EXPECT_EQ(r, c.calls) << c.what;
        EXPECT_EQ(ram_read16(player + pr::idle_count), c.after) << c.what;
    }
    CpuContext* ctx = update_machine();
    ram_write16(player + pr::idle_count, 1349);
    doubles().draws = {5};
    call_trace_start();
    update(ctx);
    EXPECT_EQ(calls_from(0x8005fde8, 0x8005fe04),
              (CallTrace{traced_call(random_next_addr, 0x8005fdf0, {8}), traced_call(voice_clip_play_addr, 0x8005fe00, {8, 5, 0})}));
    ram_write16(player + pr::idle_count, 4049);
    doubles().draws = {3};
    call_trace_start();
    update(ctx);
    EXPECT_EQ(calls_from(0x8005fe14, 0x8005fe34), (CallTrace{traced_call(random_next_addr, 0x8005fe1c, {8}),
                                                             traced_call(voice_clip_request_addr, 0x8005fe30,
                                                                         {8, 3, player + pr::position, 0})}));
}
