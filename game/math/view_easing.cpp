#include "game/math/view_easing.h"

#include "game/math/actor_fields.h"
#include "game/math/angle_wrap.h"
#include "game/math/direction.h"
#include "game/math/sine_table.h"
#include "game/math/vec3_ops.h"

using namespace kit;

FRAME_CHOSEN(vec3_sine_ease, 160, s0, 128, s1, 132, s2, 136, ra, 140);
FRAME_CHOSEN(angle_to_point_diff, 48, s0, 24, s1, 28, s2, 32, ra, 36);

namespace {

// The low word of t x s divided by 4096 toward zero; counts a negative product.
u32 scaled(CpuContext* ctx, u32 t, u32 s, u32& cost) {
    mult(ctx, t, s);
    u32 p = ctx->lo;
    if (s32(p) < 0) {
        p += 4095;
        cost++;
    }
    return sra(p, 12);
}

}  // namespace

// a0 = result, a1 = P, a2 = Q, a3 = angle: P + ((Q - P) s / 4096) s / 4096
// with s the sine of the angle, through the vector operators on records of
// the frame (the divisions truncate toward zero). v0 is left at the last sum.
// s0-s2 hold the result, P and Q.
void vec3_sine_ease(CpuContext* ctx) {
    const Frame& f = vec3_sine_ease_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    const u32 t = ctx->r[sp];
    sw(ctx, t + 16, sines::sine(ctx, ctx->r[a3]));
    sw(ctx, t + 20, 4096);
    sw(ctx, t + 24, 4096);
    set(ctx, a0, t + 32);
    move(ctx, a1, s2);
    move(ctx, a2, s1);
    charge(ctx, 20);
    CALL(vec3_sub, CHOSEN(0x80067620));
    set(ctx, a0, ctx->r[sp] + 48);
    set(ctx, a1, ctx->r[sp] + 32);
    set(ctx, a2, ctx->r[sp] + 16);
    charge(ctx, 5);
    CALL(vec3_scale, CHOSEN(0x80067634));
    set(ctx, a0, ctx->r[sp] + 64);
    set(ctx, a1, ctx->r[sp] + 48);
    set(ctx, a2, ctx->r[sp] + 20);
    charge(ctx, 5);
    CALL(vec3_div_scalar, CHOSEN(0x80067648));
    set(ctx, a0, ctx->r[sp] + 80);
    set(ctx, a1, ctx->r[sp] + 64);
    set(ctx, a2, ctx->r[sp] + 16);
    charge(ctx, 5);
    CALL(vec3_scale, CHOSEN(0x8006765c));
    set(ctx, a0, ctx->r[sp] + 96);
    set(ctx, a1, ctx->r[sp] + 80);
    set(ctx, a2, ctx->r[sp] + 24);
    charge(ctx, 5);
    CALL(vec3_div_scalar, CHOSEN(0x80067670));
    set(ctx, a0, ctx->r[sp] + 112);
    move(ctx, a1, s1);
    set(ctx, a2, ctx->r[sp] + 96);
    charge(ctx, 5);
    CALL(vec3_add, CHOSEN(0x80067684));
    const u32 h = ctx->r[sp] + 112, r = ctx->r[s0];
    const u32 x = lw(ctx, h), y = lw(ctx, h + 4), z = lw(ctx, h + 8);
    sw(ctx, r, x);
    sw(ctx, r + 4, y);
    sw(ctx, r + 8, z);
    epilogue(ctx, f);
    charge(ctx, 13);
}

// a0 = result word, a1 = A, a2 = B, a3 = angle: B + (((A - B) s / 4096) s /
// 4096) with s the sine of the angle, each division truncating toward zero.
// 20 instructions, 1 more for each negative product.
void sine_ease(CpuContext* ctx) {
    const u32 s = sines::sine(ctx, ctx->r[a3]);
    u32 cost = 20;
    u32 t = scaled(ctx, ctx->r[a1] - ctx->r[a2], s, cost);
    t = scaled(ctx, t, s, cost);
    sw(ctx, ctx->r[a0], ctx->r[a2] + t);
    charge(ctx, cost);
}

// a0 = object, a1 = target object, a2 = heading tolerance, a3 = pitch
// tolerance, the caller's sp+16 = maximum horizontal distance. v0 = the
// horizontal distance toward the target (1 for 0) when it is within the
// maximum and the heading and pitch toward it each lie within their tolerance
// of the object's own (+18, +16); else 0. s0-s2 hold the object and the
// tolerances across the call.
void angle_to_point_diff(CpuContext* ctx) {
    const Frame& f = angle_to_point_diff_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    move(ctx, s1, a2);
    move(ctx, s2, a3);
    set(ctx, a2, ctx->r[a1] + actor::position);
    set(ctx, a1, ctx->r[a0] + actor::position);
    set(ctx, a0, ctx->r[sp] + 16);
    charge(ctx, 11);
    CALL(direction_angles, CHOSEN(0x80067858));
    const u32 d = ctx->r[v0], o = ctx->r[s0], t = ctx->r[sp] + 16;
    u32 result = 0, cost = 5;
    if (s32(lw(ctx, arg_slot(ctx, f, 4))) >= s32(d)) {
        cost += 11;
        if (s32(angle_wrap::error(lh(ctx, t + 2), lh(ctx, o + actor::heading))) <= s32(ctx->r[s1])) {
            cost += 11;
            if (s32(angle_wrap::error(lh(ctx, t), lh(ctx, o + actor::pitch))) <= s32(ctx->r[s2])) {
                result = d == 0 ? 1 : d;
                cost += 3;
            }
        }
    }
    set(ctx, v0, result);
    epilogue(ctx, f);
    charge(ctx, cost + 7);
}

// a0 = cosine (4096 = 1.0): the angle 1..1023 (1025..2047 for a negative
// cosine, from 2048 less the angle of its negation) found by halving steps
// from 512 against the cosines of the sine table, stopping at an exact match.
// 7 instructions at entry (9 for a negative cosine), 11 for each comparison
// that steps up, 12 for each that steps down, 8 for a match, 4 at the return.
void angle_acos(CpuContext* ctx) {
    const bool negative = s32(ctx->r[a0]) < 0;
    const u32 c = negative ? 0u - ctx->r[a0] : ctx->r[a0];
    u32 i = 512, step = 256;
    charge(ctx, negative ? 9 : 7);
    for (;;) {
        const u32 table = sines::cosine(ctx, i);
        if (s32(c) < s32(table)) {
            i += step;
            charge(ctx, 11);
        } else if (c == table) {
            charge(ctx, 8);
            break;
        } else {
            i -= step;
            charge(ctx, 12);
        }
        step >>= 1;
        if (step == 0) break;
        loop_edge(ctx);
    }
    set(ctx, v0, negative ? 2048 - i : i);
    charge(ctx, 4);
}
