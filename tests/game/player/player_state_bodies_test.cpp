// The state bodies: the jump's rising part, airborne, take-off, crouching,
// the wheel turn and the switch press, dying, the ledge grab and climb, the
// rail traverse's jolts, the rail slide and the dash.
#include <gtest/gtest.h>

#include "game/math/vec3_ops.h"
#include "game/object_core/object_anim.h"
#include "tests/game/player/player_update_machine.h"

using namespace player_test;

namespace {

CpuContext* state_machine(u32 state) {
    CpuContext* ctx = update_machine();
    ram_write32(player + pr::state, state);
    ram_write16(player + pr::idle_count, 9);
    return ctx;
}

CpuContext* airborne_machine(u32 state) {
    CpuContext* ctx = state_machine(state);
    ram_write16(player + pr::support, 0);
    ram_write16(pr::rise_last, 9);
    ram_write16(pr::fall_last, 14);
    ram_write8(pr::fall_anim_value, 0x5a);
    return ctx;
}

}  // namespace

TEST(PlayerJumpRising, HoldFramesAndTheHeldButton) {
    struct Case {
        const char* what;
        u8 hold, held;
        u32 state_after, released;
    };
    const Case cases[] = {
        {"held with frames left: rises on", 5, 1, 2, 9},
        {"released: airborne, released word set", 5, 0, 4, 1},
        {"no frames left, held: airborne", 0, 1, 4, 9},
        {"no frames left, released", 0, 0, 4, 1},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = airborne_machine(pr::state_jumping);
        ram_write8(player + pr::jump_byte, c.hold);
        ram_write8(port + pr::port_jump_held, c.held);
        ram_write32(pr::update_word, 9);
        call_trace_start();
        update(ctx);
        EXPECT_EQ(body_returns(), (std::vector<u32>{0x8005fefc, 0x8005ff0c})) << c.what;
        EXPECT_EQ(ram_read32(player + pr::state), c.state_after) << c.what;
        EXPECT_EQ(ram_read32(pr::update_word), c.released) << c.what;
        EXPECT_EQ(ram_read16(player + pr::idle_count), 0u) << c.what;
    }
}

TEST(PlayerAirborne, LongFallFallingFramesAndChecks) {
    struct Case {
        const char* what;
        u16 frames_before;  // one more after the ground count
        u8 anim;
        s32 start_speed, speed_in_frame;
        bool long_fall, falling_frames;
    };
    const Case cases[] = {
        {"49 frames in animation 2: long fall", 48, 2, 0x1000, 0x1000, true, false},
        {"48 frames in animation 2, same sign: nothing", 47, 2, 0x1000, 0x1000, false, false},
        {"49 frames in animation 17: nothing", 48, 17, 0x1000, 0x1000, false, false},
        {"another animation: the falling frames", 3, 5, 0x1000, 0x1000, false, true},
        {"animation 2, the speed turned down: the falling frames", 3, 2, -0x1000, 0x2000, false, true},
        {"animation 2, the speed turned up", 3, 2, 0x1000, -0x1000, false, true},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = airborne_machine(pr::state_falling);
        ram_write16(player + pr::airborne_frames, c.frames_before);
        ram_write8(player + pr::anim_number, c.anim);
        ram_write32(player + pr::speed_y, u32(c.start_speed));
        ram_write32(player + pr::height, 0x77000);
        if (c.speed_in_frame != c.start_speed) {
            // The speed changes within the frame (here through the liquid's hit).
            ram_write32(pr::level_number, 1);
            ram_write32(pr::plane_height, u32(-0x100000));
            ram_write32(pr::liquid_damage, 1);
            static s32 speed;
            speed = c.speed_in_frame;
            seam_replace(entry6_fn, [](CpuContext*) { ram_write32(player + pr::speed_y, u32(speed)); });
        }
        call_trace_start();
        update(ctx);
        CallTrace expected;
        if (c.long_fall) expected.push_back(traced_call(object_set_anim_addr, 0x80060310, {player, 17, 0, u32(-1)}));
        if (c.falling_frames) expected.push_back(traced_call(object_set_anim_addr, 0x80060378, {player, 2, 10, 14}));
        expected.push_back(traced_call(player_land_addr, 0x8006038c, {player}));
        expected.push_back(traced_call(player_try_attach_addr, 0x8006039c, {player}));
        expected.push_back(traced_call(player_ledge_grab_addr, 0x800603ac, {player}));
        EXPECT_EQ(calls_from(0x80060300, 0x800603b0), expected) << c.what;
        EXPECT_EQ(ram_read32(player + pr::fall_top), c.falling_frames ? 0x77000u : 0u) << c.what;
        EXPECT_EQ(ram_read8(player + pr::fall_anim_byte), c.falling_frames ? 0x5au : 0u) << c.what;
    }
}

TEST(PlayerTakeOff, LaunchesWhenTheAnimationEndsWithTheCarriersSpeed) {
    struct Case {
        const char* what;
        u8 finished;
        bool carrier;
        u32 state_after;
        s32 speed;
    };
    const Case cases[] = {
        {"animation running: stays", 0, false, 128, 0},
        {"ended: -(40 << 12)", 1, false, 2, -163840},
        {"ended on a carrier: its speed added unchanged", 1, true, 2, -163840 - 0x50000},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = state_machine(pr::state_take_off);
        ram_write16(pr::jump_speed, 40);
        ram_write8(pr::jump_byte_value, 0x2c);
        ram_write8(player + pr::anim_finished, c.finished);
        if (c.carrier) {
            ram_write32(player + pr::standing_on, other);
            ram_write32(other + 108, u32(-0x50000));
        }
        call_trace_start();
        update(ctx);
        EXPECT_TRUE(body_returns().empty()) << c.what;
        EXPECT_EQ(ram_read32(player + pr::state), c.state_after) << c.what;
        EXPECT_EQ(s32(ram_read32(player + pr::vertical_speed)), c.speed) << c.what;
        EXPECT_EQ(ram_read8(player + pr::jump_byte), c.finished ? 0x2cu : 0u) << c.what;
        EXPECT_EQ(ram_read16(player + pr::idle_count), 0u) << c.what;
    }
}

TEST(PlayerCrouching, HeldReleasedAndJumping) {
    struct Case {
        const char* what;
        u8 held, latch, frame;
        std::vector<u32> calls;
        u32 state_after;
        u16 idle, height;
    };
    const Case cases[] = {
        {"held: stays low", 1, 0, 30, {0x8005fe40, 0x8005fe5c}, 256, 0, 50},
        {"released on frame 30: back from 21", 0, 0, 30, {0x8005fe40, 0x8005fe5c, 0x800607bc}, 1, 0, 50},
        {"released on frame 7: back from 7", 0, 0, 7, {0x8005fe40, 0x8005fe5c, 0x800607bc}, 1, 0, 50},
        {"jump: no stand-up, idle kept", 1, 1, 30, {0x8005fe40}, 2, 9, 100},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = state_machine(pr::state_crouching);
        ram_write8(port + pr::port_action, c.held);
        ram_write8(port + pr::port_jump, c.latch);
        ram_write8(player + pr::anim_frame, c.frame);
        call_trace_start();
        update(ctx);
        EXPECT_EQ(body_returns(), c.calls) << c.what;
        EXPECT_EQ(ram_read32(player + pr::state), c.state_after) << c.what;
        EXPECT_EQ(ram_read16(player + pr::idle_count), c.idle) << c.what;
        EXPECT_EQ(ram_read16(player + pr::radius), c.height) << c.what;
        if (c.calls.size() == 3)
            EXPECT_EQ(calls_from(0x800607b4, 0x800607c0),
                      (CallTrace{traced_call(object_set_anim_addr, 0x800607bc, {player, 5, c.frame < 21 ? c.frame : 21u, 0})}))
                << c.what;
    }
}

TEST(PlayerWheelTurn, EasingTurningWindowAndTrigger) {
    struct Case {
        const char* what;
        u32 wheel;
        u8 frame, finished;
        s32 x0, z0;
        s32 x1, z1;
        u16 angle;
        bool trigger;
        u32 state_after;
    };
    // The stand point is (0x100000, -, -0x100000); the wheel's angle starts at 10.
    const Case cases[] = {
        {"frame 32: turn and trigger; x within 64 units snaps, z an eighth", device, 32, 0, 0x100000 - 0x3ffff,
         -0x100000 + 0x80000, 0x100000, -0x100000 + 0x70000, (10 - 28) & 0xfff, true, 0x10000},
        {"frame 25: turn only", device, 25, 0, 0, 0, 0x20000, -0x20000, (10 - 28) & 0xfff, false, 0x10000},
        {"frame 49: turn only", device, 49, 0, 0x100000, -0x100000, 0x100000, -0x100000, (10 - 28) & 0xfff, false,
         0x10000},
        {"frame 24: nothing", device, 24, 0, 0x100000, -0x100000, 0x100000, -0x100000, 10, false, 0x10000},
        {"frame 50, ended: stands", device, 50, 1, 0x100000, -0x100000, 0x100000, -0x100000, 10, false, 1},
        {"frame 200 (unsigned): nothing", device, 200, 0, 0x100000, -0x100000, 0x100000, -0x100000, 10, false,
         0x10000},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = state_machine(pr::state_wheel);
        ram_write32(player + pr::engaged_a, c.wheel);
        ram_write32(device + 296, 0x100000);
        ram_write32(device + 304, u32(-0x100000));
        ram_write16(device + 20, 10);
        ram_write8(player + pr::anim_frame, c.frame);
        ram_write8(player + pr::anim_finished, c.finished);
        ram_write32(player + pr::position, u32(c.x0));
        ram_write32(player + pr::position + 8, u32(c.z0));
        call_trace_start();
        update(ctx);
        EXPECT_EQ(s32(ram_read32(player + pr::position)), c.x1) << c.what;
        EXPECT_EQ(s32(ram_read32(player + pr::position + 8)), c.z1) << c.what;
        EXPECT_EQ(ram_read16(device + 20), c.angle) << c.what;
        CallTrace expected;
        if (c.trigger) expected.push_back(traced_call(used_object_trigger_addr, 0x8006003c, {device}));
        EXPECT_EQ(calls_from(0x80060000, 0x80060140), expected) << c.what;
        EXPECT_EQ(ram_read32(player + pr::state), c.state_after) << c.what;
        EXPECT_EQ(ram_read16(player + pr::idle_count), 0u) << c.what;
    }
}

TEST(PlayerWheelTurn, WithoutAWheelNoTurnNoTriggerAndTheEndStillStands) {
    CpuContext* ctx = state_machine(pr::state_wheel);
    ram_write8(player + pr::anim_frame, 32);
    ram_write8(player + pr::anim_finished, 1);
    call_trace_start();
    update(ctx);
    EXPECT_TRUE(calls_from(0x80060000, 0x80060140).empty());
    EXPECT_EQ(ram_read32(player + pr::state), 1u);
}

TEST(PlayerSwitchPress, PushOnTheForwardRunAndTheWayBack) {
    struct Case {
        const char* what;
        u8 frame;
        s8 step;
        u8 finished;
        CallTrace calls;
        u32 state_after;
    };
    const Case cases[] = {
        {"frame 14 forward: pushed", 14, 1, 0, {traced_call(used_object_push_addr, 0x80060104, {device})}, 0x20000},
        {"frame 14 backward: nothing", 14, -1, 0, {}, 0x20000},
        {"frame 13 forward: nothing", 13, 1, 0, {}, 0x20000},
        {"forward end: animation 18 back from its frame", 30, 1, 1,
         {traced_call(object_set_anim_addr, 0x80060134, {player, 18, 30, 0})}, 0x20000},
        {"backward end: stands", 0, -1, 1, {}, 1},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = state_machine(pr::state_switch);
        ram_write32(player + pr::engaged_b, device);
        ram_write32(device + 308, 0x1000);
        ram_write32(device + 316, 0x2000);
        ram_write8(player + pr::anim_frame, c.frame);
        ram_write8(player + pr::anim_step, u8(c.step));
        ram_write8(player + pr::anim_finished, c.finished);
        call_trace_start();
        update(ctx);
        EXPECT_EQ(calls_from(0x80060000, 0x80060140), c.calls) << c.what;
        EXPECT_EQ(ram_read32(player + pr::state), c.state_after) << c.what;
        EXPECT_EQ(ram_read32(player + pr::position), 0x1000u) << c.what;
        EXPECT_EQ(ram_read32(player + pr::position + 8), 0x2000u) << c.what;
    }
}

TEST(PlayerDying, CameraTurnsFadeAndTheDeathTimer) {
    struct Case {
        const char* what;
        u16 frames_before;
        bool camera;
        u32 enabled;
        u8 finished;
        s32 lives, timer;
        CallTrace calls;
        s32 timer_after;
    };
    const u32 cam = camera;
    const Case cases[] = {
        {"n = 32: a quarter turn", 31, true, 1, 0, 2, 5, {traced_call(camera_angle_set_addr, 0x800601ac, {cam, 0xf00 + 1024 - 4096, 34})}, 0},
        {"n = 64: turn and fade", 63, true, 1, 0, 2, 5,
         {traced_call(camera_angle_set_addr, 0x800601ac, {cam, 0x300, 34}), traced_call(screen_tint_flash_addr, 0x800601c4, {128, 1})}, 0},
        {"n = 64 without a camera: fade only", 63, false, 1, 0, 2, 5, {traced_call(screen_tint_flash_addr, 0x800601c4, {128, 1})}, 0},
        {"n = 96, death camera off: nothing", 95, true, 0, 0, 2, 5, {}, 0},
        {"n = 33: nothing", 32, true, 1, 0, 2, 5, {}, 0},
        {"halfword wrap to 0: nothing", 0xffff, true, 1, 0, 2, 5, {}, 0},
        {"ended, two lives, timer 63: counts", 200, true, 1, 1, 2, 63, {}, 64},
        {"ended, two lives, timer 64: entry 2 and the tint off", 200, true, 1, 1, 2, 64,
         {traced_call_by_address(entry2_fn, 0x80060234, {player}), traced_call(screen_tint_reset_addr, 0x8006023c)}, 65},
        {"ended, one life, timer 127: counts", 200, true, 1, 1, 1, 127, {}, 128},
        {"ended, one life, timer 128: entry 2", 200, true, 1, 1, 1, 128,
         {traced_call_by_address(entry2_fn, 0x80060234, {player}), traced_call(screen_tint_reset_addr, 0x8006023c)}, 129},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = state_machine(pr::state_dying);
        if (c.camera) camera_lay_out(0xf00);
        ram_write32(player + pr::player_word, c.enabled);
        ram_write16(player + pr::dying_frames, c.frames_before);
        ram_write8(player + pr::anim_finished, c.finished);
        ram_write32(pr::lives, u32(c.lives));
        ram_write32(pr::death_timer, u32(c.timer));
        call_trace_start();
        update(ctx);
        EXPECT_EQ(calls_from(0x80060140, 0x80060240), c.calls) << c.what;
        EXPECT_EQ(ram_read16(player + pr::dying_frames), u16(c.frames_before + 1)) << c.what;
        EXPECT_EQ(s32(ram_read32(pr::death_timer)), c.timer_after) << c.what;
        EXPECT_EQ(ram_read32(player + pr::state), pr::state_dying) << c.what;
        EXPECT_EQ(ram_read16(player + pr::idle_count), 0u) << c.what;
    }
}

TEST(PlayerLedge, TheGrabStartsTheClimbAtItsRate) {
    CpuContext* ctx = state_machine(pr::state_hanging);
    call_trace_start();
    update(ctx);
    EXPECT_EQ(calls_from(0x800603b0, 0x800603e0), (CallTrace{traced_call(object_set_anim_addr, 0x800603dc, {player, 11, 0, u32(-1)})}));
    EXPECT_EQ(ram_read32(player + pr::state), pr::state_climbing);
    EXPECT_EQ(ram_read32(player + pr::anim_rate), 0x1b330u);
    EXPECT_EQ(ram_read16(player + pr::idle_count), 0u);

    // The climb waits for its animation at the same rate.
    call_trace_start();
    update(ctx);
    EXPECT_TRUE(body_returns().empty());
    EXPECT_EQ(ram_read32(player + pr::state), pr::state_climbing);
    EXPECT_EQ(ram_read32(player + pr::anim_rate), 0x1b330u);
}

TEST(PlayerLedge, TheClimbEndsOnTopWithOrWithoutGround) {
    struct Case {
        const char* what;
        u32 ground;
        bool camera;
        s32 y;
        bool on_ground;
    };
    // Start (0x300000, 0x200000, 0x100000), the ledge normal along x, feet 10 units.
    const Case cases[] = {
        {"ground found", 0x150000, true, 0x150000 - 0xa000, true},
        {"no ground: 216 units up", u32(-1), true, 0x200000 - 0xd8000, false},
        {"no camera: no glide to stop", 0x150000, false, 0x150000 - 0xa000, true},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = state_machine(pr::state_climbing);
        if (c.camera) camera_lay_out();
        ram_write16(player + pr::support, 0);
        ram_write8(player + pr::anim_finished, 1);
        ram_write8(player + pr::feet, 10);
        ram_write8(port + pr::port_jump, 1);
        vec3_put(player + pr::position, {0x300000, 0x200000, 0x100000});
        vec3_put(player + pr::edge_direction, {4096, 0, 0});
        vec3_put(player + pr::push, {5, 6, 7});
        doubles().probe_answer = c.ground;
        call_trace_start();
        update(ctx);
        CallTrace expected{
            traced_call(object_set_anim_addr, 0x80060410, {player, 0, 0, u32(-1)}),
            traced_call(vec3_scale_lhs_addr, 0x80060428),
            traced_call(vec3_sub_from_addr, 0x80060438, {player + pr::position}),
            traced_call(ground_probe_addr, 0x80060464, {player + pr::position, 0, 2048}),
        };
        if (c.camera) expected.push_back(traced_call(camera_pivot_move_stop_addr, 0x800604b4, {camera}));
        EXPECT_EQ(calls_from(0x800603e0, 0x800604c0), expected) << c.what;
        EXPECT_EQ(vec3_at(player + pr::position), (V3{0x300000 - 0x80000, c.y, 0x100000})) << c.what;
        EXPECT_EQ((ram_read16(player + pr::support) & 2) != 0, c.on_ground) << c.what;
        EXPECT_EQ(ram_read32(player + pr::state), 1u) << c.what;
        EXPECT_EQ(ram_read8(player + pr::fall_grace), 4u) << c.what;
        EXPECT_EQ(vec3_at(player + pr::push), (V3{0, 6, 0})) << c.what;
        EXPECT_EQ(ram_read8(port + pr::port_jump), 0u) << c.what;
    }
}

TEST(PlayerRailTraverse, JoltsOncePerCrossingOfFrames3And33) {
    struct Case {
        const char* what;
        u8 anim;
        s16 before, after;
        u8 locks;
        bool jolt;
        u8 locks_after;
    };
    const Case cases[] = {
        {"step 2 -> 4 crosses 3", 13, 2, 4, 0, true, 1},
        {"the next step from 3 again: locked, then frame 33 clears", 13, 3, 5, 1, false, 0},
        {"step 2 -> 40 crosses both: only frame 3", 13, 2, 40, 0, true, 1},
        {"step 30 -> 34 crosses 33", 13, 30, 34, 0, true, 1},
        {"step 10 -> 12 crosses neither: the lock cleared", 13, 10, 12, 1, false, 0},
        {"animation 14: nothing", 14, 2, 4, 0, false, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = state_machine(pr::state_traverse);
        ram_write32(player + pr::attach_object, rail);
        ram_write8(player + pr::anim_number, c.anim);
        ram_write8(player + 312, c.anim);
        ram_write16(player + 308, u16(c.before));
        ram_write16(player + 310, u16(c.after));
        ram_write8(player + 313, 1);
        ram_write8(player + pr::lock_bits, c.locks);
        call_trace_start();
        update(ctx);
        std::vector<u32> jolts;
        for (const TracedCall& t : update_calls())
            if (t.target == wobbly_cable_pluck_addr) jolts.push_back(t.ra);
        EXPECT_EQ(jolts.size(), c.jolt ? 1u : 0u) << c.what;
        if (c.jolt)
            EXPECT_EQ(calls_from(0x800602c4, 0x800602d8),
                      (CallTrace{traced_call(wobbly_cable_pluck_addr, 0x800602d4, {rail, 64, player + pr::position})}))
                << c.what;
        EXPECT_EQ(ram_read8(player + pr::lock_bits) & 1, c.locks_after) << c.what;
        EXPECT_EQ(ram_read16(player + pr::idle_count), 0u) << c.what;
    }
}

TEST(PlayerRailSlide, OnlyClearsTheIdleCount) {
    CpuContext* ctx = state_machine(pr::state_slide);
    call_trace_start();
    update(ctx);
    EXPECT_TRUE(body_returns().empty());
    EXPECT_EQ(ram_read16(player + pr::idle_count), 0u);
    EXPECT_EQ(ram_read32(player + pr::state), pr::state_slide);
}

TEST(PlayerDash, EndsFromFrame11WhenReleasedAndAfter20WhenHeld) {
    struct Case {
        const char* what;
        u8 frame, held;
        u32 state_after;
        bool stand_anim;
    };
    const Case cases[] = {
        {"frame 5 released: dashes on", 5, 0, 0x800, false},
        {"frame 10 released: dashes on", 10, 0, 0x800, false},
        {"frame 11 released: stands up from 21", 11, 0, 1, true},
        {"frame 20 held: dashes on", 20, 1, 0x800, false},
        {"frame 21 held: crouches", 21, 1, 0x100, false},
        {"frame 21 released: stands", 21, 0, 1, true},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = state_machine(pr::state_dash);
        ram_write8(player + pr::anim_frame, c.frame);
        ram_write8(port + pr::port_action, c.held);
        call_trace_start();
        update(ctx);
        std::vector<u32> expected{0x80060738, 0x80060754};
        if (c.stand_anim) expected.push_back(0x800607bc);
        EXPECT_EQ(body_returns(), expected) << c.what;
        if (c.stand_anim)
            EXPECT_EQ(update_calls().back(), traced_call(object_set_anim_addr, 0x800607bc, {player, 5, 21, 0})) << c.what;
        EXPECT_EQ(ram_read32(player + pr::state), c.state_after) << c.what;
        EXPECT_EQ(ram_read16(player + pr::radius), 50u) << c.what;
        EXPECT_EQ(ram_read16(player + pr::idle_count), 0u) << c.what;
    }
}
