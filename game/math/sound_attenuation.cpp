#include "game/math/sound_attenuation.h"

#include "game/gpu_lib/geom_atan.h"
#include "game/math/actor_fields.h"
#include "game/math/distances.h"
#include "game/math/math_words.h"
#include "game/math/sine_table.h"

using namespace kit;

FRAME_CHOSEN(sound_attenuation, 56, s0, 32, s1, 36, s2, 40, s3, 44, ra, 48);

// a0 = the sound's position, a1 = near distance, a2 = far distance (whole
// units). v0 = 0 without a listener (the camera list word) or at the far
// distance and beyond; 0x0fff0fff within the near distance; else the volume
// 4095 (far - d) / far, unpanned while the listener's pitch lies within 63 of a
// quarter turn, otherwise panned: the relative angle a from the listener's
// heading (the listener read again) and the sound's direction; within
// 1025..3071 the sound is behind (volume less 1/16, bit 31 set); the channel
// on the side of a loses volume x sin a / 4096. Low channel in bits 0-11,
// high channel in bits 16-27. s0 = the sound, s1 = near then the volume,
// s2 = far, s3 = the listener.
void sound_attenuation(CpuContext* ctx) {
    const Frame& f = sound_attenuation_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    set(ctx, s3, lw(ctx, mathw::camera_list));
    charge(ctx, 10);
    if (ctx->r[s3] == 0) {
        set(ctx, v0, 0);
        epilogue(ctx, f);
        charge(ctx, 8);
        return;
    }
    const u32 p = ctx->r[sp] + 16;
    for (u32 i = 0; i < 12; i += 4) sw(ctx, p + i, lw(ctx, ctx->r[s3] + actor::position + i));
    set(ctx, a1, p);
    charge(ctx, 9);
    CALL(distance_approx, CHOSEN(0x80067ee4));
    const u32 d = ctx->r[v0];
    charge(ctx, 3);
    if (s32(ctx->r[s1]) >= s32(d)) {
        set(ctx, v0, 0x0fff0fff);
        epilogue(ctx, f);
        charge(ctx, 9);
        return;
    }
    const u32 r = ctx->r[s2] - d;
    charge(ctx, 3);
    if (s32(r) <= 0) {
        set(ctx, v0, 0);
        epilogue(ctx, f);
        charge(ctx, 8);
        return;
    }
    div(ctx, (r << 12) - r, ctx->r[s2]);
    set(ctx, s1, ctx->lo);
    const s32 t = s32(lh(ctx, ctx->r[s3] + actor::pitch)) - 1024;
    charge(ctx, 11);
    if ((t < 0 ? -t : t) <= 63) {
        set(ctx, v0, ctx->r[s1] << 16 | ctx->r[s1]);
        epilogue(ctx, f);
        charge(ctx, 10);
        return;
    }
    set(ctx, a0, lw(ctx, ctx->r[s0] + 8) - lw(ctx, ctx->r[sp] + 24));
    set(ctx, a1, lw(ctx, ctx->r[s0]) - lw(ctx, ctx->r[sp] + 16));
    charge(ctx, 8);
    CALL(geom_atan2, CHOSEN(0x80067f60));
    const u32 h = lhu(ctx, lw(ctx, mathw::camera_list) + actor::camera_heading);
    const u32 a = (1024 - ((h ^ 0x800) + ctx->r[v0])) & 0xfff;
    u32 vol = ctx->r[s1], flag = 0, cost = 10;
    if (a >= 1025 && a <= 3071) {
        vol -= sra(vol, 4);
        flag = 0x80000000;
        cost += 4;
    }
    mult(ctx, sines::sine(ctx, a), vol);
    const u32 pan = sra(ctx->lo, 12);
    const u32 high = a >= 2048 ? vol + pan : vol;
    const u32 low = a >= 2048 ? vol : vol - pan;
    set(ctx, v0, high << 16 | low | flag);
    epilogue(ctx, f);
    charge(ctx, cost + 22);
}
