#include "game/player/player_airborne.h"

#include "game/object_core/object_anim.h"
#include "game/pad/pad_vibrate.h"
#include "game/player/player_record.h"
#include "game/sound/sound_effects.h"

using namespace kit;
namespace pr = player_record;

FRAME_CHOSEN(player_jump, 24, s0, 16, ra, 20);
FRAME_CHOSEN(player_fall_start, 24, s0, 16, ra, 20);
FRAME_CHOSEN(player_land, 24, s0, 16, ra, 20);

namespace {

constexpr u32 anim_airborne = 2;
constexpr u32 volume = 0x2000;
constexpr u32 object_vertical_speed = 108;  // word of the object stood on
constexpr s32 lift_limit = -0x40000;
constexpr u32 grace_frames = 4;

void sound_args(CpuContext* ctx, u32 id) {
    set(ctx, a0, id);
    set(ctx, a1, volume);
    set(ctx, a2, 0);
    charge(ctx, 3);
}

void anim_args(CpuContext* ctx, u32 first, u32 last) {
    move(ctx, a0, s0);
    set(ctx, a1, anim_airborne);
    set(ctx, a2, first);
    set(ctx, a3, last);
    charge(ctx, 6);
}

void return_value(CpuContext* ctx, const Frame& frame, u32 value) {
    set(ctx, v0, value);
    epilogue(ctx, frame);
    charge(ctx, 5);
}

}  // namespace

// a0 = player. A jump requested at the port while the jump count is 0: the
// jump sounds, the count, the upward speed from the game's jump speed (an
// object stood on that rises faster than 0x40000 lends twice its speed, a
// slower one its own), state 2 and the rising segment of animation 2.
void player_jump(CpuContext* ctx) {
    prologue(ctx, player_jump_frame);
    move(ctx, s0, a0);
    set(ctx, v0, lw(ctx, ctx->r[s0] + pr::port));
    set(ctx, v0, lbu(ctx, ctx->r[v0] + pr::port_jump));
    charge(ctx, 8);
    if (ctx->r[v0] == 0) return return_value(ctx, player_jump_frame, 0);
    set(ctx, v0, lbu(ctx, ctx->r[s0] + pr::jump_count));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) return return_value(ctx, player_jump_frame, 0);
    sound_args(ctx, 5);
    CALL(sound_play, 0x8005f058);
    set(ctx, v0, lhu(ctx, ctx->r[s0] + pr::flags) & pr::flag_alternative);
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sound_args(ctx, 63);
        CALL(sound_play, 0x8005f078);
    }
    {
        const u32 p = ctx->r[s0];
        sb(ctx, p + pr::jump_count, lbu(ctx, p + pr::jump_count) + 1);
        const u32 speed = 0 - (lh(ctx, pr::jump_speed) << 12);
        sw(ctx, p + pr::vertical_speed, speed);
        set(ctx, v1, lw(ctx, p + pr::standing_on));
        charge(ctx, 10);
        if (ctx->r[v1] != 0) {
            u32 w = lw(ctx, ctx->r[v1] + object_vertical_speed);
            charge(ctx, 4);
            if (s32(w) < lift_limit) {
                w <<= 1;
                charge(ctx, 1);
            }
            sw(ctx, p + pr::vertical_speed, w + speed);
            charge(ctx, 2);
        }
        sw(ctx, p + pr::state, pr::state_jumping);
        charge(ctx, 2);
    }
    anim_args(ctx, lh(ctx, pr::rise_first) + 1, lh(ctx, pr::rise_last));
    CALL(object_set_anim, 0x8005f0f0);
    {
        const u32 p = ctx->r[s0];
        set(ctx, v1, lhu(ctx, p + pr::support));
        sb(ctx, p + pr::jump_byte, lbu(ctx, pr::jump_byte_value));
        sw(ctx, pr::update_word, 0);
        charge(ctx, 7);
        if ((ctx->r[v1] & pr::support_moving) != 0) {
            sw(ctx, p + pr::hold_ramp, 0);
            charge(ctx, 1);
        }
    }
    return_value(ctx, player_jump_frame, 1);
}

// a0 = player. Unsupported, the grace counter counts down and the fall starts
// when it is (or reaches) 0; supported, the fall starts only when the counter
// is already 0. The fall keeps its starting height and plays the falling
// segment of animation 2 in state 4.
void player_fall_start(CpuContext* ctx) {
    prologue(ctx, player_fall_start_frame);
    move(ctx, s0, a0);
    {
        const u32 p = ctx->r[s0];
        set(ctx, v0, lhu(ctx, p + pr::support) & pr::support_on_ground);
        charge(ctx, 6);
        bool start = false;
        if (ctx->r[v0] == 0) {
            const u32 c = lbu(ctx, p + pr::fall_grace);
            charge(ctx, 2);
            if (c == 0) {
                start = true;
            } else {
                sb(ctx, p + pr::fall_grace, c - 1);
                charge(ctx, 2);
            }
        }
        if (!start) {
            charge(ctx, 2);
            if (lbu(ctx, p + pr::fall_grace) != 0) return return_value(ctx, player_fall_start_frame, 0);
        }
        sw(ctx, p + pr::fall_top, lw(ctx, p + pr::height));
        charge(ctx, 2);
    }
    anim_args(ctx, lh(ctx, pr::rise_last) + 1, lh(ctx, pr::fall_last));
    CALL(object_set_anim, 0x8005f194);
    sw(ctx, ctx->r[s0] + pr::state, pr::state_falling);
    charge(ctx, 2);
    return_value(ctx, player_fall_start_frame, 1);
}

// a0 = player. Once supported again: the grace counter back at 4, fall damage
// through the player's hit method when the fall was longer than +484 units
// (rising linearly to the maximum health at +488), else a short vibration; a
// survivor lands: the last segment of animation 2, the landing sound, state 8,
// the jump request consumed and the attach-active word cleared.
void player_land(CpuContext* ctx) {
    prologue(ctx, player_land_frame);
    move(ctx, s0, a0);
    set(ctx, v0, lhu(ctx, ctx->r[s0] + pr::support) & pr::support_on_ground);
    charge(ctx, 6);
    if (ctx->r[v0] == 0) return return_value(ctx, player_land_frame, 0);
    sb(ctx, ctx->r[s0] + pr::fall_grace, grace_frames);
    set(ctx, v1, lw(ctx, ctx->r[s0] + pr::fall_safe));
    charge(ctx, 4);
    bool damaged = false;
    if (ctx->r[v1] != 0) {
        const u32 p = ctx->r[s0], t = ctx->r[v1];
        const u32 h = u32(s32(lw(ctx, p + pr::height) - lw(ctx, p + pr::fall_top)) >> 12);
        charge(ctx, 5);
        if (s32(t) < s32(h)) {
            mult(ctx, lh(ctx, pr::health_max), h - t);
            div(ctx, ctx->lo, lw(ctx, p + pr::fall_full) - t);
            set(ctx, a1, ctx->lo);
            set(ctx, a2, pr::knock_back);
            set(ctx, a3, 0);
            charge(ctx, 9);
            class_call(ctx, p, 6, 0x8005f24c);
            set(ctx, v0, lh(ctx, ctx->r[s0] + pr::health));
            charge(ctx, 3);
            if (s32(ctx->r[v0]) <= 0) return return_value(ctx, player_land_frame, 1);
            damaged = true;
        }
    }
    if (!damaged) {
        set(ctx, v0, lw(ctx, pr::vibration));
        charge(ctx, 3);
        if (ctx->r[v0] != 0) {
            set(ctx, a0, 0);
            set(ctx, a1, 4);
            set(ctx, a2, 0);
            set(ctx, a3, 1);
            charge(ctx, 4);
            CALL(pad_vibrate, 0x8005f288);
        }
    }
    anim_args(ctx, lh(ctx, pr::fall_last) + 1, 0xffffffffu);
    CALL(object_set_anim, 0x8005f2a4);
    sound_args(ctx, (lhu(ctx, ctx->r[s0] + pr::flags) & pr::flag_alternative) != 0 ? 56 : 19);
    charge(ctx, 3);
    CALL(sound_play, 0x8005f2c8);
    {
        const u32 p = ctx->r[s0];
        set(ctx, v1, lw(ctx, p + pr::port));
        sw(ctx, p + pr::state, pr::state_landed);
        sb(ctx, ctx->r[v1] + pr::port_jump, 0);
        sb(ctx, p + pr::landed_b, 0);
        sb(ctx, p + pr::landed_a, 0);
        sw(ctx, pr::attach_active, 0);
        charge(ctx, 8);
    }
    return_value(ctx, player_land_frame, 1);
}
