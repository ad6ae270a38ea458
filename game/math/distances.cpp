#include "game/math/distances.h"

#include "game/math/isqrt_table.h"

using namespace kit;

FRAME(distance_3d, 40, ra, 32);
FRAME(distance_xz, 24, ra, 16);
FRAME(distance_approx, 16);
FRAME(angle_cos_approx, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);

namespace {

// Element i of a - b in whole units: the 32-bit difference, then the shift.
u32 unit_difference(CpuContext* ctx, u32 a, u32 b, u32 i) { return sra(lw(ctx, a + 4 * i) - lw(ctx, b + 4 * i), 12); }

u32 square(CpuContext* ctx, u32 d) {
    mult(ctx, d, d);
    return ctx->lo;
}

}  // namespace

// a0, a1 = points; v0 = their distance in whole units (the differences cut to
// whole units, squared and summed with wrap, the sum taken unsigned by the
// root). 31 instructions.
void distance_3d(CpuContext* ctx) {
    const u32 a = ctx->r[a0], b = ctx->r[a1];
    prologue(ctx, distance_3d_frame);
    const u32 t = ctx->r[sp] + 16;
    for (u32 i = 0; i < 3; i++) sw(ctx, t + 4 * i, unit_difference(ctx, a, b, i));
    u32 sum = 0;
    for (u32 i = 0; i < 3; i++) sum += square(ctx, lw(ctx, t + 4 * i));
    set(ctx, a0, sum);
    charge(ctx, 28);
    CALL(isqrt_table, 0x80066908);
    epilogue(ctx, distance_3d_frame);
    charge(ctx, 3);
}

// The same with x and z only. 21 instructions.
void distance_xz(CpuContext* ctx) {
    const u32 a = ctx->r[a0], b = ctx->r[a1];
    prologue(ctx, distance_xz_frame);
    const u32 dx = unit_difference(ctx, a, b, 0), dz = unit_difference(ctx, a, b, 2);
    set(ctx, a0, square(ctx, dx) + square(ctx, dz));
    charge(ctx, 18);
    CALL(isqrt_table, 0x8006695c);
    epilogue(ctx, distance_xz_frame);
    charge(ctx, 3);
}

// a0 = A, a1 = B; v0 = (L + M/2 + S/4) >> 12 for the largest, middle and
// smallest of the absolute differences (signed comparisons: -2^31 stays
// negative and counts as smallest). 38 instructions, plus 2, 1, 1 for a
// negative x, y, z difference and 0 to 4 by the ordering.
void distance_approx(CpuContext* ctx) {
    const u32 a = ctx->r[a0], b = ctx->r[a1];
    prologue(ctx, distance_approx_frame);
    const u32 t = ctx->r[sp];
    for (u32 i = 0; i < 12; i += 4) sw(ctx, t + i, lw(ctx, a + i) - lw(ctx, b + i));
    s32 d[3];
    u32 cost = 38;
    static constexpr u32 negative_cost[3] = {2, 1, 1};
    for (u32 i = 0; i < 3; i++) {
        d[i] = s32(lw(ctx, t + 4 * i));
        if (d[i] < 0) {
            d[i] = s32(0u - u32(d[i]));
            cost += negative_cost[i];
        }
    }
    s32 l, m, s;
    if (d[0] < d[1]) {
        if (d[1] < d[2]) {
            l = d[2], m = d[1], s = d[0];
        } else if (d[2] < d[0]) {
            l = d[1], m = d[0], s = d[2];
            cost += 3;
        } else {
            l = d[1], m = d[2], s = d[0];
            cost += 4;
        }
    } else if (d[0] < d[2]) {
        l = d[2], m = d[0], s = d[1];
    } else if (d[2] < d[1]) {
        l = d[0], m = d[1], s = d[2];
        cost += 2;
    } else {
        l = d[0], m = d[2], s = d[1];
        cost += 4;
    }
    set(ctx, v0, sra(u32(l) + sra(u32(m), 1) + sra(u32(s), 2), 12));
    epilogue(ctx, distance_approx_frame);
    charge(ctx, cost);
}

// a0 = A, a1 = O, a2 = B; v0 = the cosine of the angle AOB (4096 = 1.0) from
// the estimated distances and the dot product of the whole-unit differences,
// by two unsigned divisions (a zero distance gives 0xffffffff); 10000 when
// either distance is above 40000. 26 or 29 instructions on those exits, else 64.
void angle_cos_approx(CpuContext* ctx) {
    prologue(ctx, angle_cos_approx_frame);
    move(ctx, s1, a0);
    move(ctx, s2, a1);
    move(ctx, s3, a2);
    charge(ctx, 9);
    CALL(distance_approx, 0x80066ab4);
    move(ctx, s0, v0);
    move(ctx, a0, s3);
    move(ctx, a1, s2);
    charge(ctx, 5);
    CALL(distance_approx, 0x80066ac4);
    const u32 d_b = ctx->r[v0];
    set(ctx, v0, 10000);
    set(ctx, v1, 40000);
    charge(ctx, 5);
    if (ctx->r[s0] > 40000) {
        epilogue(ctx, angle_cos_approx_frame);
        charge(ctx, 7);
        return;
    }
    charge(ctx, 3);
    if (d_b > 40000) {
        epilogue(ctx, angle_cos_approx_frame);
        charge(ctx, 7);
        return;
    }
    const u32 pa = ctx->r[s1], po = ctx->r[s2], pb = ctx->r[s3];
    u32 dot = 0;
    for (u32 i = 0; i < 3; i++) {
        mult(ctx, unit_difference(ctx, pa, po, i), unit_difference(ctx, pb, po, i));
        dot += ctx->lo;
    }
    divu(ctx, dot, ctx->r[s0]);
    divu(ctx, ctx->lo << 12, d_b);
    set(ctx, v0, ctx->lo);
    epilogue(ctx, angle_cos_approx_frame);
    charge(ctx, 42);
}
