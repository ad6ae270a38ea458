#include "game/player/player_checks.h"

#include "game/object_core/object_anim.h"
#include "game/player/player_record.h"
#include "game/sound/sound_effects.h"

using namespace kit;
namespace pr = player_record;

FRAME_CHOSEN(player_try_state_16, 24, s0, 16, ra, 20);
FRAME_CHOSEN(player_try_state_32, 24, s0, 16, ra, 20);
FRAME_CHOSEN(player_try_state_512, 24, s0, 16, ra, 20);
FRAME_CHOSEN(player_try_state_1024, 24, s0, 16, ra, 20);
FRAME_CHOSEN(player_try_state_256, 24, s0, 16, ra, 20);

namespace {

constexpr u32 anim_walk = 1;
constexpr u32 anim_action = 5;
constexpr u32 anim_directed = 12;
constexpr u32 state_action = 256;
constexpr u32 state_directed = 2048;
constexpr u32 states_walking = 0x630;  // 16, 32, 512 and 1024
constexpr u32 volume = 0x2000;

// One direction check: the direction byte x must have the sign asked for and
// the direction angle must lie in the check's range; then the state, and
// animation 1 as a loop unless it is already playing.
struct Band {
    bool negative;  // the sign x must have
    bool outside;   // the angle enters outside [lo, hi] instead of inside
    u32 lo, hi, state;
};

void direction_check(CpuContext* ctx, const Frame& frame, const Band& band, u32 ret) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    const s32 x = s32(lb(ctx, ctx->r[s0] + pr::dir_x));
    charge(ctx, 6);
    const bool sign_ok = band.negative ? x < 0 : x > 0;
    const u32 a = lhu(ctx, ctx->r[s0] + pr::dir_angle);
    const bool inside = a >= band.lo && a <= band.hi;
    charge(ctx, sign_ok ? 6 : 0);
    if (!sign_ok || inside == band.outside) {
        set(ctx, v0, 0);
        epilogue(ctx, frame);
        charge(ctx, 5);
        return;
    }
    sw(ctx, ctx->r[s0] + pr::state, band.state);
    set(ctx, v0, lbu(ctx, ctx->r[s0] + pr::anim_number));
    charge(ctx, 5);
    if (ctx->r[v0] != anim_walk) {
        move(ctx, a0, s0);
        set(ctx, a1, anim_walk);
        set(ctx, a2, 1);
        charge(ctx, 3);
        call(ctx, object_set_anim_loop_addr, object_set_anim_loop, ret);
    }
    set(ctx, v0, 1);
    epilogue(ctx, frame);
    charge(ctx, 5);
}

// The directed move's start: +606 = the direction angle, the heading = that
// angle turned by the camera's heading when there is a camera, state 2048.
void directed_start(CpuContext* ctx) {
    const u32 p = ctx->r[s0];
    const u32 angle = lhu(ctx, p + pr::dir_angle);
    sh(ctx, p + pr::move_angle, angle);
    set(ctx, v1, lw(ctx, pr::camera_list));
    charge(ctx, 5);
    u32 h = angle;
    if (ctx->r[v1] != 0) {
        h += lhu(ctx, ctx->r[v1] + pr::camera_heading);
        charge(ctx, 3);
    }
    sh(ctx, p + pr::heading, h & 0xfff);
    sw(ctx, p + pr::state, state_directed);
    charge(ctx, 5);
}

void sound_for(CpuContext* ctx, u32 alternative, u32 normal) {
    const bool alt = (lhu(ctx, ctx->r[s0] + pr::flags) & pr::flag_alternative) != 0;
    set(ctx, a0, alt ? alternative : normal);
    set(ctx, a1, volume);
    set(ctx, a2, 0);
    charge(ctx, 7);
}

void anim_args(CpuContext* ctx, u32 anim, u32 first) {
    move(ctx, a0, s0);
    set(ctx, a1, anim);
    set(ctx, a2, first);
    set(ctx, a3, 0xffffffffu);
    charge(ctx, 4);
}

}  // namespace

void player_try_state_16(CpuContext* ctx) {
    direction_check(ctx, player_try_state_16_frame, {true, true, 768, 3328, 16},
                    NAMED_CALL(object_set_anim_loop, 0x8005ea6c));
}
void player_try_state_32(CpuContext* ctx) {
    direction_check(ctx, player_try_state_32_frame, {false, false, 1281, 2815, 32},
                    NAMED_CALL(object_set_anim_loop, 0x8005ead4));
}
void player_try_state_512(CpuContext* ctx) {
    direction_check(ctx, player_try_state_512_frame, {true, false, 2816, 3328, 512},
                    NAMED_CALL(object_set_anim_loop, 0x8005eb44));
}
void player_try_state_1024(CpuContext* ctx) {
    direction_check(ctx, player_try_state_1024_frame, {false, false, 768, 1280, 1024},
                    NAMED_CALL(object_set_anim_loop, 0x8005ebb4));
}

// a0 = player. With the action byte of the port set: in state 256 a directed
// move (state 2048, sound, animation 12 from frame 6) when there is a
// direction; from the walking states the same from frame 0, the animation
// before the sound; from any other state state 256 with animation 5.
void player_try_state_256(CpuContext* ctx) {
    prologue(ctx, player_try_state_256_frame);
    move(ctx, s0, a0);
    set(ctx, v1, lw(ctx, ctx->r[s0] + pr::port));
    set(ctx, v0, lbu(ctx, ctx->r[v1] + pr::port_action));
    charge(ctx, 8);
    if (ctx->r[v0] == 0) {
        set(ctx, v0, 0);
        epilogue(ctx, player_try_state_256_frame);
        charge(ctx, 5);
        return;
    }
    set(ctx, v1, lw(ctx, ctx->r[s0] + pr::state));
    charge(ctx, 4);
    const bool no_direction = lbu(ctx, ctx->r[s0] + pr::dir_x) == 0 && lbu(ctx, ctx->r[s0] + pr::dir_y) == 0;
    if (ctx->r[v1] == state_action) {
        charge(ctx, 4);
        if (no_direction) {
            set(ctx, v0, 0);
            epilogue(ctx, player_try_state_256_frame);
            charge(ctx, 5);
            return;
        }
        directed_start(ctx);
        sound_for(ctx, 55, 0);
        CALL(sound_play, 0x8005eddc);
        anim_args(ctx, anim_directed, 6);
    } else if ((ctx->r[v1] & states_walking) != 0) {
        charge(ctx, 6);
        if (no_direction) {
            set(ctx, v0, 0);
            epilogue(ctx, player_try_state_256_frame);
            charge(ctx, 5);
            return;
        }
        directed_start(ctx);
        anim_args(ctx, anim_directed, 0);
        CALL(object_set_anim, 0x8005ee5c);
        sound_for(ctx, 55, 0);
        CALL(sound_play, 0x8005ee80);
        set(ctx, v0, 1);
        epilogue(ctx, player_try_state_256_frame);
        charge(ctx, 5);
        return;
    } else {
        sw(ctx, ctx->r[s0] + pr::state, state_action);
        set(ctx, v0, lhu(ctx, ctx->r[s0] + pr::flags) & pr::flag_alternative);
        charge(ctx, 6);
        if (ctx->r[v0] != 0) {
            set(ctx, a0, 72);
            set(ctx, a1, volume);
            set(ctx, a2, 0);
            charge(ctx, 3);
            CALL(sound_play, 0x8005eeac);
        }
        anim_args(ctx, anim_action, 0);
    }
    CALL(object_set_anim, 0x8005eec0);
    set(ctx, v0, 1);
    epilogue(ctx, player_try_state_256_frame);
    charge(ctx, 5);
}
