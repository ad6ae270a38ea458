#include "game/player/player_push.h"

#include "game/gpu_lib/geom_atan.h"
#include "game/math/angles.h"
#include "game/math/vec3_lengths.h"
#include "game/math/vec3_ops.h"
#include "game/player/player_record.h"

using namespace kit;
namespace pr = player_record;

// d at sp+16, u at sp+28, w at sp+40, the length word at sp+52, the shift
// count at sp+56.
FRAME_CHOSEN(player_push_away, 72, s0, 60, s1, 64, ra, 68);
// The angle halfwords at sp+16, the shove at sp+24.
FRAME_CHOSEN(player_push_sideways, 56, s0, 40, s1, 44, s2, 48, ra, 52);

namespace {

constexpr u32 object_position = 4;
constexpr u32 object_push_strength = 208;
constexpr u32 line_end_x = 296, line_end_z = 304;
constexpr u32 shove = 512;
constexpr u32 fade_frames = 60;

}  // namespace

// a0 = player, a1 = other object. The push vector gains the other object's
// push strength (whole units) in the horizontal direction from it to the
// player; nothing when the two are less than a unit apart.
void player_push_away(CpuContext* ctx) {
    prologue(ctx, player_push_away_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    const u32 d_at = 16, u_at = 28, w_at = 40, n_at = 52, shift_at = 56;
    set(ctx, a0, ctx->r[sp] + d_at);
    set(ctx, a1, ctx->r[s0] + pr::position);
    set(ctx, a2, ctx->r[s1] + object_position);
    charge(ctx, 10);
    CALL(vec3_sub, CHOSEN(0x8005e0a0));
    sw(ctx, ctx->r[sp] + d_at + 4, 0);
    set(ctx, a0, ctx->r[sp] + d_at);
    charge(ctx, 2);
    CALL(vec3_length, CHOSEN(0x8005e0b4));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        set(ctx, v0, 1);
        charge(ctx, 1);
    }
    sw(ctx, ctx->r[sp] + n_at, ctx->r[v0]);
    sw(ctx, ctx->r[sp] + shift_at, 12);
    set(ctx, a0, ctx->r[sp] + u_at);
    set(ctx, a1, ctx->r[sp] + d_at);
    set(ctx, a2, ctx->r[sp] + shift_at);
    charge(ctx, 6);
    CALL(vec3_shift_right, CHOSEN(0x8005e0d4));
    set(ctx, a0, ctx->r[sp] + w_at);
    set(ctx, a1, ctx->r[s1] + object_push_strength);
    set(ctx, a2, ctx->r[sp] + u_at);
    charge(ctx, 3);
    CALL(vec3_scale_lhs, CHOSEN(0x8005e0ec));
    set(ctx, a0, ctx->r[sp] + w_at);
    set(ctx, a1, ctx->r[sp] + w_at);
    set(ctx, a2, ctx->r[sp] + n_at);
    charge(ctx, 3);
    CALL(vec3_div_scalar, CHOSEN(0x8005e104));
    set(ctx, a0, ctx->r[sp] + w_at);
    set(ctx, a1, ctx->r[sp] + w_at);
    set(ctx, a2, ctx->r[sp] + shift_at);
    charge(ctx, 3);
    CALL(vec3_shift_left, CHOSEN(0x8005e11c));
    set(ctx, a0, ctx->r[s0] + pr::push);
    set(ctx, a1, ctx->r[sp] + w_at);
    charge(ctx, 2);
    CALL(vec3_add_to, CHOSEN(0x8005e134));
    epilogue(ctx, player_push_away_frame);
    charge(ctx, 5);
}

// a0 = player, a1 = line object. The push vector gains 512 units across the
// object's line (from its position to the point +296/+304), toward the side
// the player came from; both fade counters of the player's input restart at
// 60.
void player_push_sideways(CpuContext* ctx) {
    prologue(ctx, player_push_sideways_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    {
        const u32 o = ctx->r[s1];
        set(ctx, a0, lw(ctx, o + line_end_z) - lw(ctx, o + object_position + 8));
        set(ctx, a1, lw(ctx, o + line_end_x) - lw(ctx, o + object_position));
        charge(ctx, 12);
    }
    CALL(geom_atan2, CHOSEN(0x8005e180));
    set(ctx, s2, (0x400 - ctx->r[v0]) & 0xfff);
    {
        const u32 o = ctx->r[s1], p = ctx->r[s0];
        set(ctx, a0, lw(ctx, p + pr::previous_position + 8) - lw(ctx, o + object_position + 8));
        set(ctx, a1, lw(ctx, p + pr::previous_position) - lw(ctx, o + object_position));
        charge(ctx, 10);
    }
    CALL(geom_atan2, CHOSEN(0x8005e1a4));
    {
        const s32 t1 = s32(ctx->r[s2]), t2 = s32((0x400 - ctx->r[v0]) & 0xfff);
        s32 s;
        if (t1 < t2) s = t2 - t1 <= 2048 ? t1 - 1024 : t1 + 1024;
        else s = t1 - t2 <= 2048 ? t1 + 1024 : t1 - 1024;
        const u32 angles = ctx->r[sp] + 16;
        sh(ctx, angles + 0, 0);
        sh(ctx, angles + 2, u32(s) & 0xfff);
        sh(ctx, angles + 4, 0);
        set(ctx, a0, ctx->r[sp] + 24);
        set(ctx, a1, shove);
        set(ctx, a2, angles);
        charge(ctx, 16);
    }
    CALL(sine_scale, CHOSEN(0x8005e21c));
    set(ctx, a0, ctx->r[s0] + pr::push);
    set(ctx, a1, ctx->r[sp] + 24);
    charge(ctx, 2);
    CALL(vec3_add_to, CHOSEN(0x8005e22c));
    sh(ctx, ctx->r[s0] + pr::push_fade, fade_frames);
    sh(ctx, ctx->r[s0] + pr::push_fade_span, fade_frames);
    epilogue(ctx, player_push_sideways_frame);
    charge(ctx, 6);
}
