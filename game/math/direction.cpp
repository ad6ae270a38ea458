#include "game/math/direction.h"

#include "game/math/cordic.h"
#include "game/math/isqrt_table.h"

using namespace kit;

FRAME(direction_angles, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);

// a0 = result triple, a1 = A, a2 = B. With the differences B - A cut to whole
// units: the heading (0 along -z, 1024 along -x) from the CORDIC of dx / dz,
// or 1024 / -1024 when dz is 0; h = the root of dx^2 + dz^2; the pitch from
// the CORDIC of dy / h (unsigned division), or 1024 / -1024 when h is 0. Both
// angles are stored AND 0xfff, the third halfword 0; v0 = h. dx, dy, dz live in
// s0, s1, s3 and h in s0 across the calls; s2 holds the result.
void direction_angles(CpuContext* ctx) {
    prologue(ctx, direction_angles_frame);
    move(ctx, s2, a0);
    const u32 pa = ctx->r[a1], pb = ctx->r[a2];
    set(ctx, s0, sra(lw(ctx, pb) - lw(ctx, pa), 12));
    set(ctx, s1, sra(lw(ctx, pb + 4) - lw(ctx, pa + 4), 12));
    set(ctx, s3, sra(lw(ctx, pb + 8) - lw(ctx, pa + 8), 12));
    charge(ctx, 21);

    const s32 dz = s32(ctx->r[s3]);
    if (dz > 0) {
        div(ctx, sll(ctx->r[s0], 12), 0u - ctx->r[s3]);
        set(ctx, a0, ctx->lo);
        charge(ctx, 6);
        CALL(cordic_rotate, 0x80066bfc);
        sh(ctx, ctx->r[s2] + 2, 2048 - ctx->r[v0]);
        charge(ctx, 4);
    } else if (dz < 0) {
        div(ctx, sll(ctx->r[s0], 12), ctx->r[s3]);
        set(ctx, a0, ctx->lo);
        charge(ctx, 6);
        CALL(cordic_rotate, 0x80066c20);
        sh(ctx, ctx->r[s2] + 2, ctx->r[v0]);
        charge(ctx, 3);
    } else {
        sh(ctx, ctx->r[s2] + 2, s32(ctx->r[s0]) > 0 ? u32(-1024) : 1024);
        charge(ctx, 5);
    }

    mult(ctx, ctx->r[s0], ctx->r[s0]);
    const u32 xx = ctx->lo;
    mult(ctx, ctx->r[s3], ctx->r[s3]);
    set(ctx, a0, xx + ctx->lo);
    charge(ctx, 7);
    CALL(isqrt_table, 0x80066c58);
    move(ctx, s0, v0);
    charge(ctx, 3);

    const u32 h = ctx->r[s0];
    const s32 dy = s32(ctx->r[s1]);
    if (h == 0) {
        sh(ctx, ctx->r[s2], dy > 0 ? 1024 : u32(-1024));
        charge(ctx, 4);
    } else if (dy > 0) {
        divu(ctx, sll(ctx->r[s1], 12), h);
        set(ctx, a0, ctx->lo);
        charge(ctx, 7);
        CALL(cordic_rotate, 0x80066c7c);
        sh(ctx, ctx->r[s2], ctx->r[v0]);
        charge(ctx, 3);
    } else {
        divu(ctx, 0u - sll(ctx->r[s1], 12), h);
        set(ctx, a0, ctx->lo);
        charge(ctx, 8);
        CALL(cordic_rotate, 0x80066c9c);
        sh(ctx, ctx->r[s2], 0u - ctx->r[v0]);
        charge(ctx, 2);
    }

    const u32 r = ctx->r[s2];
    const u32 pitch = lhu(ctx, r), heading = lhu(ctx, r + 2);
    sh(ctx, r + 4, 0);
    sh(ctx, r, pitch & 0xfff);
    sh(ctx, r + 2, heading & 0xfff);
    move(ctx, v0, s0);
    epilogue(ctx, direction_angles_frame);
    charge(ctx, 15);
}
