#include "game/math/angles.h"

#include "game/math/sine_table.h"

using namespace kit;

FRAME(angle_step3, 8);

namespace {

u32 product(CpuContext* ctx, u32 a, u32 b) {
    mult(ctx, a, b);
    return ctx->lo;
}

// The turn of the source at a1 by the entry's angle, each element shifted
// right by `pre` before its product and the sums by `post`; y copied. x is
// stored before the source's x and z are read again for z.
void rotate_y(CpuContext* ctx, u32 pre, u32 post, u32 cost) {
    const u32 r = ctx->r[a0], s = ctx->r[a1];
    set(ctx, a2, sines::entry(ctx->r[a2]));
    const u32 sn = lh(ctx, ctx->r[a2]), c = lh(ctx, ctx->r[a2] + 2);
    u32 x = lw(ctx, s), z = lw(ctx, s + 8);
    sw(ctx, r, sra(product(ctx, sra(x, pre), c) + product(ctx, sra(z, pre), sn), post));
    sw(ctx, r + 4, lw(ctx, s + 4));
    z = lw(ctx, s + 8);
    x = lw(ctx, s);
    set(ctx, v0, sra(product(ctx, sra(z, pre), c) - product(ctx, sra(x, pre), sn), post));
    sw(ctx, r + 8, ctx->r[v0]);
    charge(ctx, cost);
}

}  // namespace

// a0 = result, a1 = length in whole units (a value), a2 = pitch and heading
// halfwords. result = the direction (-cos p sin h, sin p, -cos p cos h) times
// the length, in fixed point; the angles are read again after each store. v0
// is left at the z stored, a3 at the table. 52 instructions.
void sine_scale(CpuContext* ctx) {
    const u32 r = ctx->r[a0], len = ctx->r[a1], angles = ctx->r[a2];
    set(ctx, a3, mathw::sine_table);
    u32 p = lhu(ctx, angles), h = lhu(ctx, angles + 2);
    u32 t = sra(product(ctx, sines::cosine(ctx, p), len), 12);
    sw(ctx, r, 0u - product(ctx, t, sines::sine(ctx, h)));
    p = lhu(ctx, angles);
    sw(ctx, r + 4, product(ctx, sines::sine(ctx, p), len));
    p = lhu(ctx, angles);
    h = lhu(ctx, angles + 2);
    t = sra(product(ctx, sines::cosine(ctx, p), len), 12);
    set(ctx, v0, 0u - product(ctx, t, sines::cosine(ctx, h)));
    sw(ctx, r + 8, ctx->r[v0]);
    charge(ctx, 52);
}

// a0 = result, a1 = source, a2 = angle (a value). X = (x c + z s) >> 12 and
// Z = (z c - x s) >> 12 with 3 bits of the shift taken before the products,
// which keeps them within 32 bits below 1024 whole units. 35 instructions.
void vec3_rotate_y(CpuContext* ctx) { rotate_y(ctx, 3, 9, 35); }

// The same on the source cut to whole units. 33 instructions.
void vec3_rotate_y_units(CpuContext* ctx) { rotate_y(ctx, 12, 0, 33); }

// a0/a1 = angle record A by value (x low and y high in a0), a2 = P, a3 = Q,
// the caller's words sp+16 = record B (x low, y high), sp+24 = rate. The
// differences B - A of x and y, each corrected once toward -2048..2048 in a
// local halfword, scaled by rate / 256 into Q; when both are 0, P's first two
// halfwords are cleared instead. 37 instructions, plus 2 or 3 for x raised or
// lowered, 1 for y corrected, and 13, 20 or 9 as dx is not 0, only dy is not
// 0, or both are 0.
void angle_step3(CpuContext* ctx) {
    prologue(ctx, angle_step3_frame);
    const Frame& f = angle_step3_frame;
    sw(ctx, arg_slot(ctx, f, 0), ctx->r[a0]);
    sw(ctx, arg_slot(ctx, f, 1), ctx->r[a1]);
    const u32 ax = lhu(ctx, arg_slot(ctx, f, 0)), ay = lhu(ctx, arg_slot(ctx, f, 0) + 2);
    const u32 bx = lhu(ctx, arg_slot(ctx, f, 4)), by = lhu(ctx, arg_slot(ctx, f, 4) + 2);
    const u32 rate = lw(ctx, arg_slot(ctx, f, 6));
    const u32 t = ctx->r[sp];
    sh(ctx, t, bx - ax);
    sh(ctx, t + 2, by - ay);
    static constexpr u32 raised_cost[2] = {2, 1}, lowered_cost[2] = {3, 1};
    u32 cost = 37;
    for (u32 i = 0; i < 2; i++) {
        const u32 at = t + 2 * i;
        if (s32(lh(ctx, at)) < -2048) {
            sh(ctx, at, lh(ctx, at) + 4096);
            cost += raised_cost[i];
        }
        if (s32(lh(ctx, at)) > 2048) {
            sh(ctx, at, lh(ctx, at) - 4096);
            cost += lowered_cost[i];
        }
    }
    const u32 dx = lh(ctx, t), dy = lh(ctx, t + 2);
    const u32 p = ctx->r[a2], q = ctx->r[a3];
    if (dx == 0 && dy == 0) {
        sh(ctx, p, 0);
        sh(ctx, p + 2, 0);
        cost += 9;
    } else {
        sh(ctx, q, sra(product(ctx, dx, rate), 8));
        sh(ctx, q + 2, sra(product(ctx, dy, rate), 8));
        cost += dx != 0 ? 13 : 20;
    }
    epilogue(ctx, angle_step3_frame);
    charge(ctx, cost);
}
