#include "game/camera/quat_slerp.h"

#include "game/math/sine_table.h"
#include "game/math/vector_forms.h"
#include "game/math/view_easing.h"

using namespace kit;
using vector_forms::mul;

FRAME_CHOSEN(quat_slerp, 40, s0, 16, s1, 20, s2, 24, s3, 28, ra, 32);

namespace {

constexpr u32 linear_from = 3968;  // 4096 - 128

// (sin((fraction x omega) >> 12) << 12) / sin(omega): the weight of one end.
u32 weight(CpuContext* ctx, u32 fraction, u32 omega, u32 s) {
    div(ctx, sll(sines::sine(ctx, sra(mul(ctx, fraction, omega), 12)), 12), s);
    return ctx->lo;
}

}  // namespace

// a0 = source p, a1 = destination q, a2 = fraction t, a3 = result r. With
// dot = (p . q) >> 12: a negative dot is negated and so is p, in its own
// record. From 3968 on the weights are 4096 - t and t; below, omega is the
// arccosine of dot (1..1023) and each weight the sine of its share of omega
// over sin omega. r = (p x wp + q x wq) >> 12 per component, each read before
// its result is written, so r may be p or q. p, q, t and r wait in s0-s3.
void quat_slerp(CpuContext* ctx) {
    prologue(ctx, quat_slerp_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    const u32 p = ctx->r[s0], q = ctx->r[s1];
    u32 dot = 0;
    for (u32 i = 0; i < 16; i += 4) dot += mul(ctx, lw(ctx, p + i), lw(ctx, q + i));
    dot = sra(dot, 12);
    charge(ctx, 24);
    if (s32(dot) < 0) {
        dot = 0u - dot;
        for (u32 i = 0; i < 16; i += 4) sw(ctx, p + i, 0u - lw(ctx, p + i));
        charge(ctx, 14);
    }
    u32 wp, wq;
    const u32 t = ctx->r[s2];
    if (s32(dot) >= s32(linear_from)) {
        wp = 4096 - t;
        wq = t;
        charge(ctx, 5);
    } else {
        set(ctx, a0, dot);
        charge(ctx, 3);
        CALL(angle_acos, CHOSEN(0x800768dc));
        const u32 omega = ctx->r[v0];
        const u32 s = sines::sine(ctx, omega);
        wp = weight(ctx, 4096 - ctx->r[s2], omega, s);
        wq = weight(ctx, ctx->r[s2], omega, s);
        charge(ctx, 30);
    }
    const u32 r = ctx->r[s3];
    for (u32 i = 0; i < 16; i += 4) {
        const u32 pc = lw(ctx, ctx->r[s0] + i), qc = lw(ctx, ctx->r[s1] + i);
        sw(ctx, r + i, sra(mul(ctx, pc, wp) + mul(ctx, qc, wq), 12));
    }
    epilogue(ctx, quat_slerp_frame);
    charge(ctx, 40);
}
