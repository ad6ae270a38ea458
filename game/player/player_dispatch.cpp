// The state dispatch of the player's update: the comparison tree over the
// one-hot state word, the movement states' ordered transition checks with
// their fall-back to standing, and the standing state's idle voice lines.
#include "game/object_core/object_anim.h"
#include "game/engine/random.h"
#include "game/player/player.h"
#include "game/player/player_airborne.h"
#include "game/player/player_checks.h"
#include "game/player/player_engage.h"
#include "game/player/player_record.h"
#include "game/player/player_update_stages.h"
#include "game/stream/xa_stream.h"

using namespace kit;
namespace pr = player_record;

namespace player_update_stages {

namespace {

constexpr u32 idle_bank = 8;
constexpr u32 idle_lines = 8;
constexpr u32 idle_first = 1350, idle_again = 4050;

void player_arg(CpuContext* ctx) {
    move(ctx, a0, s0);
    charge(ctx, 1);
}

void clear_idle(CpuContext* ctx) {
    sh(ctx, ctx->r[s0] + pr::idle_count, 0);
    charge(ctx, 1);
}

// The standing fall-back of the movement states.
void stand(CpuContext* ctx) {
    player_arg(ctx);
    CALL(player_anim_reset, 0x80060728);
}

void idle_count(CpuContext* ctx) {
    const u32 n = (lhu(ctx, ctx->r[s0] + pr::idle_count) + 1) & 0xffff;
    sh(ctx, ctx->r[s0] + pr::idle_count, n);
    charge(ctx, 5);
    if (n == idle_first) {
        set(ctx, a0, idle_lines);
        charge(ctx, 1);
        CALL(random_next, 0x8005fdf0);
        move(ctx, a1, v0);
        set(ctx, a0, idle_bank);
        set(ctx, a2, 0);
        charge(ctx, 3);
        CALL(voice_clip_play, 0x8005fe00);
        return;
    }
    charge(ctx, 2);
    if (n != idle_again) return;
    set(ctx, a0, idle_lines);
    charge(ctx, 1);
    CALL(random_next, 0x8005fe1c);
    move(ctx, a1, v0);
    set(ctx, a0, idle_bank);
    set(ctx, a2, ctx->r[s0] + pr::position);
    set(ctx, a3, 0);
    charge(ctx, 4);
    CALL(voice_clip_request, 0x8005fe30);
    sh(ctx, ctx->r[s0] + pr::idle_count, idle_first);
    charge(ctx, 2);
}

void standing_body(CpuContext* ctx) {
    player_arg(ctx);
    CALL(player_try_state_16, 0x8005fd18);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_32, 0x8005fd28);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_512, 0x8005fd38);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_1024, 0x8005fd48);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_jump, 0x8005fd58);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_fall_start, 0x8005fd68);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_256, 0x8005fd78);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_engage_a, 0x8005fd88);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_engage_b, 0x8005fd98);
    if (fired(ctx)) return;
    charge(ctx, 3);
    if (lbu(ctx, ctx->r[s0] + pr::anim_finished) != 0) {
        player_arg(ctx);
        set(ctx, a1, 0);
        set(ctx, a2, 0);
        set(ctx, a3, u32(-1));
        charge(ctx, 3);
        CALL(object_set_anim, 0x8005fdd0);
    }
    idle_count(ctx);
}

void landing_body(CpuContext* ctx) {
    clear_idle(ctx);
    player_arg(ctx);
    CALL(player_try_state_16, 0x800604c8);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_32, 0x800604d8);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_512, 0x800604e8);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_1024, 0x800604f8);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_jump, 0x80060508);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_fall_start, 0x80060518);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_256, 0x80060528);
    if (fired(ctx)) return;
    charge(ctx, 3);
    if (lbu(ctx, ctx->r[s0] + pr::anim_finished) != 0) stand(ctx);
}

// The walking states' fall-back: standing once the forward axis rests.
void walk_rest(CpuContext* ctx) {
    charge(ctx, 3);
    if (lb(ctx, ctx->r[s0] + pr::dir_x) == 0) stand(ctx);
}

void forward_body(CpuContext* ctx) {
    clear_idle(ctx);
    player_arg(ctx);
    CALL(player_try_state_512, 0x80060564);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_1024, 0x80060574);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_jump, 0x80060584);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_fall_start, 0x80060594);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_256, 0x800605a4);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_engage_a, 0x800605b4);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_engage_b, 0x800605c4);
    if (fired(ctx)) return;
    walk_rest(ctx);
}

void back_body(CpuContext* ctx) {
    clear_idle(ctx);
    player_arg(ctx);
    CALL(player_try_state_512, 0x800605e4);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_1024, 0x800605f4);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_jump, 0x80060604);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_fall_start, 0x80060614);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_256, 0x80060624);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_engage_a, 0x80060634);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_engage_b, 0x80060644);
    if (fired(ctx)) return;
    walk_rest(ctx);
}

// The tail the two stepping states share: standing once the lateral axis
// rests.
void step_tail(CpuContext* ctx) {
    player_arg(ctx);
    CALL(player_jump, 0x800606c8);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_fall_start, 0x800606d8);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_256, 0x800606e8);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_engage_a, 0x800606f8);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_engage_b, 0x80060708);
    if (fired(ctx)) return;
    charge(ctx, 3);
    if (lb(ctx, ctx->r[s0] + pr::dir_y) == 0) stand(ctx);
}

void left_body(CpuContext* ctx) {
    clear_idle(ctx);
    player_arg(ctx);
    CALL(player_try_state_16, 0x80060664);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_32, 0x80060674);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_1024, 0x80060684);
    if (fired(ctx)) return;
    step_tail(ctx);
}

void right_body(CpuContext* ctx) {
    clear_idle(ctx);
    player_arg(ctx);
    CALL(player_try_state_16, 0x80060698);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_32, 0x800606a8);
    if (fired(ctx)) return;
    player_arg(ctx);
    CALL(player_try_state_512, 0x800606b8);
    if (fired(ctx)) return;
    step_tail(ctx);
}

}  // namespace

bool fired(CpuContext* ctx) {
    charge(ctx, 2);
    return ctx->r[v0] != 0;
}

// The comparison tree: one compare and branch per level; a value that none
// of the eighteen states holds runs no body.
void dispatch_stage(CpuContext* ctx) {
    const u32 s = lw(ctx, ctx->r[s0] + pr::state);
    charge(ctx, 4);
    switch (s) {
        case pr::state_standing: charge(ctx, 8); return standing_body(ctx);
        case pr::state_jumping: charge(ctx, 8); return jump_rising_body(ctx);
        case pr::state_falling: charge(ctx, 8); return airborne_body(ctx);
        case pr::state_landed: charge(ctx, 6); return landing_body(ctx);
        case pr::state_forward: charge(ctx, 8); return forward_body(ctx);
        case pr::state_back: charge(ctx, 6); return back_body(ctx);
        case pr::state_take_off: charge(ctx, 8); return take_off_body(ctx);
        case pr::state_crouching: charge(ctx, 10); return crouching_body(ctx);
        case pr::state_left: charge(ctx, 2); return left_body(ctx);
        case pr::state_right: charge(ctx, 8); return right_body(ctx);
        case pr::state_dash: charge(ctx, 6); return dash_body(ctx);
        case pr::state_hanging: charge(ctx, 8); return ledge_grab_body(ctx);
        case pr::state_climbing: charge(ctx, 10); return ledge_climb_body(ctx);
        case pr::state_traverse: charge(ctx, 4); return rail_traverse_body(ctx);
        case pr::state_slide: charge(ctx, 8); return rail_slide_body(ctx);
        case pr::state_wheel: charge(ctx, 6); return wheel_turn_body(ctx);
        case pr::state_switch: charge(ctx, 8); return switch_press_body(ctx);
        case pr::state_dying: charge(ctx, 10); return dying_body(ctx);
        default: charge(ctx, 8); return;
    }
}

}  // namespace player_update_stages
