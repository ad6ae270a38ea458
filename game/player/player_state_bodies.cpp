// The player's state bodies that are more than a list of transition checks:
// the jump's rising part, the airborne state, the take-off, crouching, the
// wheel turn and the switch press, dying, the ledge grab and climb, the two
// rail states and the dash.
#include "game/camera/camera_params.h"
#include "game/camera/point_moves.h"
#include "game/math/probes.h"
#include "game/math/vec3_ops.h"
#include "game/object_classes1/wobbly_cable_pluck.h"
#include "game/object_core/object_anim.h"
#include "game/object_core/object_sprite.h"
#include "game/passes/screen_tint.h"
#include "game/player/player_airborne.h"
#include "game/player/player_checks.h"
#include "game/player/player_engage.h"
#include "game/player/player_record.h"
#include "game/player/player_update_stages.h"
#include "game/player/used_object.h"

using namespace kit;
namespace pr = player_record;

namespace player_update_stages {

namespace {

constexpr u32 anim_jump = 2;
constexpr u32 anim_crouch = 5;
constexpr u32 anim_ledge_climb = 11;
constexpr u32 anim_traverse = 13;
constexpr u32 anim_long_fall = 17;
constexpr u32 anim_switch = 18;
constexpr u32 long_fall_after = 49;  // airborne frames
constexpr u32 height_low = 50;
constexpr u32 climb_rate = 0x1b330;
constexpr u32 last_crouch_frame = 21;
constexpr s32 dash_last_frame = 20, dash_firm_frames = 11;

// Devices: the wheel's stand point and turning angle, the switch's stand point.
constexpr u32 wheel_stand = 296;
constexpr u32 wheel_angle = 20;
constexpr u32 switch_stand = 308;
constexpr u32 wheel_first = 25, wheel_last = 49, wheel_trigger = 32, wheel_step = 28;
constexpr s32 switch_push_frame = 14;
constexpr s32 ease_snap = 0x8000;

// The dying state's camera turns and fade.
constexpr u32 camera_turn = 1024, camera_turn_frames = 34;
constexpr u32 fade_at = 64, fade_frames = 128, fade_slot = 1;

constexpr u32 climb_over = 128;      // units over the ledge's edge
constexpr u32 climb_lift = 0xd8000;  // 216 units
constexpr u32 probe_below = 2048;
constexpr u32 grace_after_climb = 4;

constexpr u32 jolt_spread = 64;
constexpr u32 jolt_lock = 0x1;

void player_arg(CpuContext* ctx) {
    move(ctx, a0, s0);
    charge(ctx, 1);
}

void clear_idle(CpuContext* ctx) {
    sh(ctx, ctx->r[s0] + pr::idle_count, 0);
    charge(ctx, 1);
}

void set_state(CpuContext* ctx, u32 state) {
    sw(ctx, ctx->r[s0] + pr::state, state);
    charge(ctx, 2);
}

void anim_args(CpuContext* ctx, u32 anim, u32 first, u32 last) {
    player_arg(ctx);
    set(ctx, a1, anim);
    set(ctx, a2, first);
    set(ctx, a3, last);
    charge(ctx, 3);
}

// One coordinate eased toward its target: an eighth of the way, or all of it
// under 64 units.
void ease(CpuContext* ctx, u32 coordinate, u32 target) {
    const u32 current = lw(ctx, coordinate);
    const s32 d = s32(lw(ctx, target) - current) >> 3;
    const s32 size = d < 0 ? -d : d;
    charge(ctx, 8);
    if (size < ease_snap) sw(ctx, coordinate, lw(ctx, target));
    else sw(ctx, coordinate, current + u32(d));
}

// Whether an animation step crossed `frame` of the traverse animation for the
// first time (the lock bit set), or cleared the lock when it did not.
bool jolt_frame(CpuContext* ctx, u32 frame, u32 passed_ret, u32 lock_ret) {
    player_arg(ctx);
    set(ctx, a1, anim_traverse);
    set(ctx, a2, frame);
    charge(ctx, 2);
    kit::call(ctx, object_anim_passed_frame_addr, object_anim_passed_frame, passed_ret);
    player_arg(ctx);
    move(ctx, a1, v0);
    set(ctx, a2, jolt_lock);
    charge(ctx, 2);
    kit::call(ctx, object_lock_bits_addr, object_lock_bits, lock_ret);
    charge(ctx, 2);
    return ctx->r[v0] != 0;
}

void jolt(CpuContext* ctx) {
    set(ctx, a0, lw(ctx, ctx->r[s0] + pr::attach_object));
    set(ctx, a1, jolt_spread);
    set(ctx, a2, ctx->r[s0] + pr::position);
    charge(ctx, 3);
    CALL(wobbly_cable_pluck, 0x800602d4);
}

}  // namespace

void stand_up(CpuContext* ctx, u32 first) {
    anim_args(ctx, anim_crouch, first, 0);
    CALL(object_set_anim, 0x800607bc);
    set_state(ctx, pr::state_standing);
}

void jump_rising_body(CpuContext* ctx) {
    clear_idle(ctx);
    player_arg(ctx);
    CALL(player_try_attach, 0x8005fefc);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_ledge_grab, 0x8005ff0c);
    if (fired(ctx)) return;
    set(ctx, v1, lw(ctx, ctx->r[s0] + pr::port));
    set(ctx, v0, lbu(ctx, ctx->r[v1] + pr::port_jump_held));
    charge(ctx, 4);
    if (ctx->r[v0] == 0) {
        sw(ctx, pr::update_word, 1);
        charge(ctx, 2);
    }
    charge(ctx, 4);
    if (lbu(ctx, ctx->r[s0] + pr::jump_byte) == 0 || ctx->r[v0] == 0) set_state(ctx, pr::state_falling);
}

void airborne_body(CpuContext* ctx) {
    clear_idle(ctx);
    const u32 p = ctx->r[s0];
    const u32 anim = lbu(ctx, p + pr::anim_number);
    charge(ctx, 5);
    if (lhu(ctx, p + pr::airborne_frames) >= long_fall_after && anim == anim_jump) {
        anim_args(ctx, anim_long_fall, 0, u32(-1));
        CALL(object_set_anim, 0x80060310);
    } else if (anim != anim_long_fall) {
        const u32 speed = lw(ctx, p + pr::speed_y);
        const u32 start = lw(ctx, ctx->r[sp] + start_speed_at);
        charge(ctx, 6);
        if (s32(speed ^ start) < 0 || anim != anim_jump) {
            sw(ctx, p + pr::fall_top, lw(ctx, p + pr::height));
            anim_args(ctx, anim_jump, lh(ctx, pr::rise_last) + 1, lh(ctx, pr::fall_last));
            charge(ctx, 5);
            CALL(object_set_anim, 0x80060378);
            sb(ctx, ctx->r[s0] + pr::fall_anim_byte, lbu(ctx, pr::fall_anim_value));
            charge(ctx, 4);
        }
    }
    player_arg(ctx);
    CALL(player_land, 0x8006038c);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_attach, 0x8006039c);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_ledge_grab, 0x800603ac);
    fired(ctx);
}

void take_off_body(CpuContext* ctx) {
    clear_idle(ctx);
    const u32 p = ctx->r[s0];
    charge(ctx, 3);
    if (lbu(ctx, p + pr::anim_finished) == 0) return;
    u32 speed = 0 - (lh(ctx, pr::jump_speed) << 12);
    const u32 carrier = lw(ctx, p + pr::standing_on);
    charge(ctx, 7);
    if (carrier != 0) {
        speed += lw(ctx, carrier + pr::speed_y);
        charge(ctx, 3);
    }
    sw(ctx, p + pr::vertical_speed, speed);
    set_state(ctx, pr::state_jumping);
    sb(ctx, p + pr::jump_byte, lbu(ctx, pr::jump_byte_value));
    charge(ctx, 4);
}

void crouching_body(CpuContext* ctx) {
    player_arg(ctx);
    CALL(player_jump, 0x8005fe40);
    if (fired(ctx)) return;
    clear_idle(ctx);
    sh(ctx, ctx->r[s0] + pr::radius, height_low);
    player_arg(ctx);
    CALL(player_try_state_256, 0x8005fe5c);
    if (fired(ctx)) return;
    set(ctx, v1, lw(ctx, ctx->r[s0] + pr::port));
    charge(ctx, 4);
    if (lbu(ctx, ctx->r[v1] + pr::port_action) != 0) return;
    s32 f = s32(lb(ctx, ctx->r[s0] + pr::anim_frame));
    charge(ctx, 4);
    if (f > s32(last_crouch_frame)) f = last_crouch_frame;
    stand_up(ctx, u32(f));
}

void wheel_turn_body(CpuContext* ctx) {
    clear_idle(ctx);
    const u32 p = ctx->r[s0];
    const u32 device = lw(ctx, p + pr::engaged_a);
    ease(ctx, p + pr::position, device + wheel_stand);
    ease(ctx, p + pr::position + 8, device + wheel_stand + 8);
    const u32 frame = lbu(ctx, p + pr::anim_frame);
    charge(ctx, 6);
    if (frame >= wheel_first && frame <= wheel_last && device != 0) {
        sh(ctx, device + wheel_angle, (lhu(ctx, device + wheel_angle) - wheel_step) & 0xfff);
        charge(ctx, 6);
        if (frame == wheel_trigger) {
            move(ctx, a0, s0);
            set(ctx, a0, lw(ctx, ctx->r[a0] + pr::engaged_a));
            charge(ctx, 2);
            CALL(used_object_trigger, 0x8006003c);
        }
    }
    charge(ctx, 3);
    if (lbu(ctx, ctx->r[s0] + pr::anim_finished) != 0) set_state(ctx, pr::state_standing);
}

void switch_press_body(CpuContext* ctx) {
    clear_idle(ctx);
    const u32 p = ctx->r[s0];
    const u32 device = lw(ctx, p + pr::engaged_b);
    ease(ctx, p + pr::position, device + switch_stand);
    ease(ctx, p + pr::position + 8, device + switch_stand + 8);
    const s32 step = s32(lb(ctx, p + pr::anim_step));
    charge(ctx, 6);
    if (s32(lb(ctx, p + pr::anim_frame)) == switch_push_frame && step == 1) {
        set(ctx, a0, lw(ctx, p + pr::engaged_b));
        charge(ctx, 2);
        CALL(used_object_push, 0x80060104);
    }
    charge(ctx, 3);
    if (lbu(ctx, ctx->r[s0] + pr::anim_finished) == 0) return;
    charge(ctx, 3);
    if (s32(lb(ctx, ctx->r[s0] + pr::anim_step)) == 1) {
        anim_args(ctx, anim_switch, lb(ctx, ctx->r[s0] + pr::anim_frame), 0);
        CALL(object_set_anim, 0x80060134);
    } else {
        set_state(ctx, pr::state_standing);
    }
}

void dying_body(CpuContext* ctx) {
    clear_idle(ctx);
    const u32 n = (lhu(ctx, ctx->r[s0] + pr::dying_frames) + 1) & 0xffff;
    sh(ctx, ctx->r[s0] + pr::dying_frames, n);
    set(ctx, s1, n);
    charge(ctx, 5);
    if (n == 32 || n == 64 || n == 96) {
        const u32 camera = lw(ctx, pr::camera_list);
        charge(ctx, 6);
        if (camera != 0 && lw(ctx, ctx->r[s0] + pr::player_word) != 0) {
            set(ctx, a0, camera);
            set(ctx, a1, (lhu(ctx, camera + pr::camera_heading) + camera_turn) & 0xfff);
            set(ctx, a2, camera_turn_frames);
            charge(ctx, 7);
            CALL(camera_angle_set, 0x800601ac);
        }
    }
    charge(ctx, 2);
    if (ctx->r[s1] == fade_at) {
        set(ctx, a0, fade_frames);
        set(ctx, a1, fade_slot);
        charge(ctx, 2);
        CALL(screen_tint_flash, 0x800601c4);
    }
    charge(ctx, 3);
    if (lbu(ctx, ctx->r[s0] + pr::anim_finished) == 0) {
        sw(ctx, pr::death_timer, 0);
        charge(ctx, 2);
        return;
    }
    const s32 timer = s32(lw(ctx, pr::death_timer));
    const bool reached = s32(lw(ctx, pr::lives)) == 1 ? timer > 127 : timer >= 64;
    charge(ctx, 7);
    if (reached) {
        class_call(ctx, ctx->r[s0], 2, 0x80060234);
        charge(ctx, 1);
        CALL(screen_tint_reset, 0x8006023c);
    }
    sw(ctx, pr::death_timer, lw(ctx, pr::death_timer) + 1);
    charge(ctx, 4);
}

void ledge_grab_body(CpuContext* ctx) {
    clear_idle(ctx);
    set_state(ctx, pr::state_climbing);
    sw(ctx, ctx->r[s0] + pr::anim_rate, climb_rate);
    charge(ctx, 3);
    anim_args(ctx, anim_ledge_climb, 0, u32(-1));
    CALL(object_set_anim, 0x800603dc);
}

void ledge_climb_body(CpuContext* ctx) {
    clear_idle(ctx);
    sw(ctx, ctx->r[s0] + pr::anim_rate, climb_rate);
    charge(ctx, 6);
    if (lbu(ctx, ctx->r[s0] + pr::anim_finished) == 0) return;
    anim_args(ctx, 0, 0, u32(-1));
    CALL(object_set_anim, 0x80060410);
    sw(ctx, ctx->r[sp] + scalar_at, climb_over);
    set(ctx, a0, ctx->r[sp] + offset_at);
    set(ctx, a1, ctx->r[sp] + scalar_at);
    set(ctx, a2, ctx->r[s0] + pr::edge_direction);
    charge(ctx, 5);
    CALL(vec3_scale_lhs, 0x80060428);
    set(ctx, a0, ctx->r[s0] + pr::position);
    set(ctx, a1, ctx->r[sp] + offset_at);
    charge(ctx, 2);
    CALL(vec3_sub_from, 0x80060438);
    {
        const u32 p = ctx->r[s0];
        sw(ctx, p + pr::height, lw(ctx, p + pr::height) - climb_lift);
        set(ctx, v1, lw(ctx, p + pr::port));
        sb(ctx, ctx->r[v1] + pr::port_jump, 0);
        set(ctx, a0, p + pr::position);
        set(ctx, a1, 0);
        set(ctx, a2, probe_below);
        charge(ctx, 9);
    }
    CALL(ground_probe, 0x80060464);
    {
        const u32 p = ctx->r[s0];
        charge(ctx, 3);
        if (ctx->r[v0] != u32(-1)) {
            sw(ctx, p + pr::height, ctx->r[v0] - (lbu(ctx, p + pr::feet) << 12));
            sh(ctx, p + pr::support, lhu(ctx, p + pr::support) | pr::support_on_ground);
            charge(ctx, 8);
        }
        sb(ctx, p + pr::fall_grace, grace_after_climb);
        set_state(ctx, pr::state_standing);
        sw(ctx, p + pr::speed_z, 0);
        sw(ctx, p + pr::push, 0);
        set(ctx, a0, lw(ctx, pr::camera_list));
        charge(ctx, 6);
    }
    // The glide stop would clear a word at 332 of low memory without a camera.
    if (ctx->r[a0] != 0) CALL(camera_pivot_move_stop, 0x800604b4);
}

void rail_traverse_body(CpuContext* ctx) {
    clear_idle(ctx);
    charge(ctx, 3);
    if (lbu(ctx, ctx->r[s0] + pr::anim_number) != anim_traverse) return;
    if (jolt_frame(ctx, 3, NAMED_CALL(object_anim_passed_frame, 0x80060288), NAMED_CALL(object_lock_bits, 0x80060298)))
        return jolt(ctx);
    if (jolt_frame(ctx, 33, NAMED_CALL(object_anim_passed_frame, 0x800602ac), NAMED_CALL(object_lock_bits, 0x800602bc)))
        jolt(ctx);
}

void rail_slide_body(CpuContext* ctx) { clear_idle(ctx); }

void dash_body(CpuContext* ctx) {
    player_arg(ctx);
    CALL(player_jump, 0x80060738);
    if (fired(ctx)) return;
    clear_idle(ctx);
    sh(ctx, ctx->r[s0] + pr::radius, height_low);
    player_arg(ctx);
    CALL(player_fall_start, 0x80060754);
    if (fired(ctx)) return;
    const s32 f = s32(lb(ctx, ctx->r[s0] + pr::anim_frame));
    set(ctx, v1, lw(ctx, ctx->r[s0] + pr::port));
    const bool held = lbu(ctx, ctx->r[v1] + pr::port_action) != 0;
    charge(ctx, 8);
    if (f <= dash_last_frame && (held || f < dash_firm_frames)) return;
    if (held) return set_state(ctx, pr::state_crouching);
    stand_up(ctx, last_crouch_frame);
}

}  // namespace player_update_stages
