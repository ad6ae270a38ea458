#include "game/player/player_hit.h"

#include "game/camera/camera_params.h"
#include "game/engine/random.h"
#include "game/math/vec3_ops.h"
#include "game/object_core/object_anim.h"
#include "game/object_core/object_removal.h"
#include "game/object_core/object_tint.h"
#include "game/pad/pad_port_clear.h"
#include "game/pad/pad_vibrate.h"
#include "game/passes/screen_tint.h"
#include "game/player/player_record.h"
#include "game/sound/sound_effects.h"

using namespace kit;
namespace pr = player_record;

FRAME_CHOSEN(player_mark_removed, 24, s0, 16, ra, 20);
// Stack words 5 and 6 of the calls at sp+16 and sp+20, the shift-count word at
// sp+24, the halved knock-back at sp+28.
FRAME_CHOSEN(player_hit, 64, s0, 40, s1, 44, s2, 48, s3, 52, ra, 56);
FRAME_CHOSEN(player_kill, 24, s0, 16, ra, 20);
FRAME_CHOSEN(player_death_camera, 24, s0, 16, ra, 20);

namespace {

constexpr u32 list_flags = 78;  // u16 of the actor
constexpr u32 list_remove = 0x40;
constexpr u32 volume = 0x2000;
constexpr u32 shift_at = 24, half_at = 28;
constexpr u32 anim_hit = 6;
constexpr u32 hit_frames_after = 6;
constexpr u32 flash_frames = 90;
constexpr u32 kind_flash_a = 5, kind_flash_b = 31;

void sound_args(CpuContext* ctx, u32 id) {
    set(ctx, a0, id);
    set(ctx, a1, volume);
    set(ctx, a2, 0);
    charge(ctx, 3);
}

void return_value(CpuContext* ctx, const Frame& frame, u32 value) {
    set(ctx, v0, value);
    epilogue(ctx, frame);
    charge(ctx, 7);
}

// The states that die with animation 15 and those that die with 16.
bool dies_standing(u32 s) {
    switch (s) {
        case 0x1: case 0x10: case 0x20: case 0x100: case 0x200: case 0x400: case 0x800: return true;
        default: return false;
    }
}
bool dies_falling(u32 s) {
    switch (s) {
        case 0x2: case 0x4: case 0x8: case 0x80: case 0x1000: case 0x2000: case 0x4000: case 0x8000:
        case 0x10000: case 0x20000: case 0x80000: return true;
        default: return false;
    }
}

}  // namespace

// a0 = player: unless removal is already pending, the removal flags 0x40 of
// +78 and 0x1 of +0.
void player_mark_removed(CpuContext* ctx) {
    prologue(ctx, player_mark_removed_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    CALL(object_remove_pending, CHOSEN(0x8005dd58));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        const u32 p = ctx->r[s0];
        sh(ctx, p + list_flags, lhu(ctx, p + list_flags) | list_remove);
        sh(ctx, p + pr::flags, lhu(ctx, p + pr::flags) | pr::flag_removed);
        charge(ctx, 8);
    }
    epilogue(ctx, player_mark_removed_frame);
    charge(ctx, 4);
}

// a0 = player, a1 = damage, a2 = knock-back vector, a3 = kind. Refused (v0 = 0,
// nothing changed) while invulnerable, dead, being removed, locked or held.
// Otherwise half the knock-back joins the push vector, the damage is halved at
// low health and again at the lowest difficulty, and the health drops: to 0
// or below the player dies (both motors of port 0 stop); else the hit timer,
// a flash for kinds 5 and 31, vibration, a red tint, a hurt sound and, with
// no animation playing, one of four hit animations. v0 = 1.
void player_hit(CpuContext* ctx) {
    prologue(ctx, player_hit_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 10);
    if (lw(ctx, pr::invulnerable) != 0) return return_value(ctx, player_hit_frame, 0);
    charge(ctx, 3);
    if (s32(lh(ctx, ctx->r[s0] + pr::health)) <= 0) return return_value(ctx, player_hit_frame, 0);
    move(ctx, a0, s0);
    charge(ctx, 1);
    CALL(object_remove_pending, CHOSEN(0x8005de3c));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) return return_value(ctx, player_hit_frame, 0);
    charge(ctx, 3);
    if (lw(ctx, ctx->r[s0] + pr::input_lock) != 0) return return_value(ctx, player_hit_frame, 0);
    charge(ctx, 3);
    if (lw(ctx, ctx->r[s0] + pr::hold) != 0) return return_value(ctx, player_hit_frame, 0);
    sw(ctx, ctx->r[sp] + shift_at, 1);
    set(ctx, a0, ctx->r[sp] + half_at);
    move(ctx, a1, s2);
    set(ctx, a2, ctx->r[sp] + shift_at);
    charge(ctx, 5);
    CALL(vec3_shift_right, CHOSEN(0x8005de80));
    set(ctx, a0, ctx->r[s0] + pr::push);
    set(ctx, a1, ctx->r[sp] + half_at);
    charge(ctx, 2);
    CALL(vec3_add_to, CHOSEN(0x8005de90));
    charge(ctx, 2);
    if (s32(ctx->r[s1]) >= 2) {
        const s32 limit = s32(s16(s32(lh(ctx, pr::health_max)) / 5));
        charge(ctx, 9);
        if (s32(lh(ctx, ctx->r[s0] + pr::health)) < limit) {
            set(ctx, s1, u32(s32(ctx->r[s1]) >> 1));
            charge(ctx, 1);
        }
        charge(ctx, 3);
        if (lw(ctx, pr::difficulty) == 0) {
            set(ctx, s1, u32(s32(ctx->r[s1]) >> 1));
            charge(ctx, 1);
        }
    }
    {
        const u32 p = ctx->r[s0];
        sh(ctx, p + pr::health, lhu(ctx, p + pr::health) - ctx->r[s1]);
        charge(ctx, 6);
        if (s32(lh(ctx, p + pr::health)) <= 0) {
            sh(ctx, p + pr::health, 0);
            move(ctx, a0, s0);
            charge(ctx, 2);
            CALL(player_kill, CHOSEN(0x8005df1c));
            set(ctx, a0, 0);
            set(ctx, a1, 0);
            charge(ctx, 2);
            CALL(pad_port_clear, CHOSEN(0x8005df2c));
            set(ctx, a0, 0);
            set(ctx, a1, 1);
            charge(ctx, 2);
            CALL(pad_port_clear, CHOSEN(0x8005df3c));
            return return_value(ctx, player_hit_frame, 1);
        }
        sb(ctx, p + pr::hit_timer, hit_frames_after);
        charge(ctx, 4);
    }
    if (ctx->r[s3] == kind_flash_a || ctx->r[s3] == kind_flash_b) {
        sb(ctx, ctx->r[s0] + pr::flash_count, flash_frames);
        sw(ctx, ctx->r[sp] + 16, 0);
        move(ctx, a0, s0);
        set(ctx, a1, flash_frames);
        set(ctx, a2, 255);
        set(ctx, a3, 0);
        charge(ctx, 8);
        CALL(object_tint_fade, CHOSEN(0x8005df84));
        const u32 p = ctx->r[s0];
        sh(ctx, p + pr::flash_a, 0x2800);
        sh(ctx, p + pr::flash_b, 10);
        const u32 g = (lbu(ctx, p + pr::flash_count) << 1) & 0xff;
        sw(ctx, p + pr::flash_colour, 0x02000000 | g << 16 | g << 8 | g);
        charge(ctx, 14);
    }
    charge(ctx, 3);
    if (lw(ctx, pr::vibration) != 0) {
        set(ctx, a0, 0);
        set(ctx, a1, 4);
        set(ctx, a2, 0);
        set(ctx, a3, 1);
        charge(ctx, 4);
        CALL(pad_vibrate, CHOSEN(0x8005dfe0));
        // The game sends the second request of a survived hit to port 1,
        // where every other request names port 0.
        set(ctx, a0, 1);
        set(ctx, a1, 4);
        set(ctx, a2, 1);
        set(ctx, a3, 255);
        charge(ctx, 4);
        CALL(pad_vibrate, CHOSEN(0x8005dff8));
    }
    sw(ctx, ctx->r[sp] + 16, 0);
    sw(ctx, ctx->r[sp] + 20, 0);
    set(ctx, a0, 128);
    set(ctx, a1, 0);
    set(ctx, a2, 0);
    set(ctx, a3, 8);
    charge(ctx, 6);
    CALL(screen_tint_start, CHOSEN(0x8005e01c));
    set(ctx, a0, 4);
    charge(ctx, 1);
    CALL(random_next, CHOSEN(0x8005e028));
    sound_args(ctx, ctx->r[v0] + 4);
    CALL(sound_play, CHOSEN(0x8005e03c));
    charge(ctx, 3);
    if (lbu(ctx, ctx->r[s0] + pr::anim_number) == 0) {
        set(ctx, a0, 4);
        charge(ctx, 1);
        CALL(random_next, CHOSEN(0x8005e050));
        const u32 pair = pr::hit_frames + 2 * ctx->r[v0];
        move(ctx, a0, s0);
        set(ctx, a1, anim_hit);
        set(ctx, a2, lbu(ctx, pair));
        set(ctx, a3, lbu(ctx, pair + 1));
        charge(ctx, 9);
        CALL(object_set_anim, CHOSEN(0x8005e070));
    }
    return_value(ctx, player_hit_frame, 1);
}

// a0 = player. The death sound, the death camera and health 0; a player in
// one of the single-bit states of the update then stops, enters the dying
// state and plays death animation 15 or 16 by the state it was in; an
// already dying player is left so; any other state goes to class entry 2.
void player_kill(CpuContext* ctx) {
    prologue(ctx, player_kill_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    sound_args(ctx, 8);
    CALL(sound_play, CHOSEN(0x8005e724));
    move(ctx, a0, s0);
    charge(ctx, 1);
    CALL(player_death_camera, CHOSEN(0x8005e72c));
    const u32 p = ctx->r[s0];
    sh(ctx, p + pr::health, 0);
    const u32 s = lw(ctx, p + pr::state);
    charge(ctx, 6);
    if (s == pr::state_dying) {
        epilogue(ctx, player_kill_frame);
        charge(ctx, 4);
        return;
    }
    const bool standing = dies_standing(s);
    charge(ctx, 12);
    if (standing || dies_falling(s)) {
        for (u32 i = 0; i < 12; i += 4) sw(ctx, p + pr::push + i, 0);
        sw(ctx, p + pr::state, pr::state_dying);
        move(ctx, a0, s0);
        set(ctx, a1, standing ? 15 : 16);
        set(ctx, a2, 0);
        set(ctx, a3, 0xffffffffu);
        charge(ctx, 10);
        CALL(object_set_anim, CHOSEN(0x8005e8e0));
    } else {
        charge(ctx, 1);
        class_call(ctx, p, 2, CHOSEN(0x8005e8f8));
    }
    epilogue(ctx, player_kill_frame);
    charge(ctx, 4);
}

// a0 = player. With a camera and the player word +448 set: the dying frame
// counter restarts and the camera's five parameters move over 32 frames
// (parameter 2 to -1400 on level 10, -700 elsewhere) while it turns a quarter
// turn over 34.
void player_death_camera(CpuContext* ctx) {
    prologue(ctx, player_death_camera_frame);
    move(ctx, s0, a0);
    set(ctx, a0, lw(ctx, pr::camera_list));
    charge(ctx, 6);
    if (ctx->r[a0] == 0 || lw(ctx, ctx->r[s0] + pr::player_word) == 0) {
        charge(ctx, ctx->r[a0] != 0 ? 3 : 0);
        epilogue(ctx, player_death_camera_frame);
        charge(ctx, 4);
        return;
    }
    sh(ctx, ctx->r[s0] + pr::dying_frames, 0);
    set(ctx, a1, 64);
    set(ctx, a2, 32);
    charge(ctx, 6);
    CALL(camera_param1_set, CHOSEN(0x8005e940));
    set(ctx, a0, lw(ctx, pr::camera_list));
    set(ctx, a1, lw(ctx, pr::level_number) == 10 ? u32(-1400) : u32(-700));
    set(ctx, a2, 32);
    charge(ctx, 7);
    CALL(camera_param2_set, CHOSEN(0x8005e968));
    set(ctx, a0, lw(ctx, pr::camera_list));
    set(ctx, a1, 0);
    set(ctx, a2, 32);
    charge(ctx, 4);
    CALL(camera_param3_set, CHOSEN(0x8005e97c));
    set(ctx, a0, lw(ctx, pr::camera_list));
    set(ctx, a1, 0);
    set(ctx, a2, 32);
    charge(ctx, 4);
    CALL(camera_param4_set, CHOSEN(0x8005e990));
    set(ctx, a0, lw(ctx, pr::camera_list));
    set(ctx, a1, 0);
    set(ctx, a2, 32);
    charge(ctx, 4);
    CALL(camera_param5_set, CHOSEN(0x8005e9a4));
    set(ctx, a0, lw(ctx, pr::camera_list));
    set(ctx, a1, (lhu(ctx, ctx->r[a0] + pr::camera_heading) + 0x400) & 0xfff);
    set(ctx, a2, 34);
    charge(ctx, 7);
    CALL(camera_angle_set, CHOSEN(0x8005e9cc));
    epilogue(ctx, player_death_camera_frame);
    charge(ctx, 4);
}
