// Moving a ShortMatrix into the GTE: as RT and TR, or its (or a Matrix's)
// 3 x 3 as three column vectors, the form in which the GTE multiplies a
// matrix by it; IR to and from halfwords.
#pragma once
#include "game/gpu_lib/matrix_load.h"
#include "runtime/kit.h"

namespace short_matrix {

// RT = the ShortMatrix's 3 x 3 (t0-t4 keep its words), TR = its translation
// sign-extended (t5-t7 keep it). Charges geom::matrix_load's 10.
inline void rt_tr_load(CpuContext* ctx, u32 m) {
    using namespace kit;
    geom::matrix_load(ctx, m, gte_rt);
    set(ctx, t5, lh(ctx, m + 18));
    set(ctx, t6, lh(ctx, m + 20));
    set(ctx, t7, lh(ctx, m + 22));
    ctc2(ctx, t5, gte_trx);
    ctc2(ctx, t6, gte_try);
    ctc2(ctx, t7, gte_trz);
}

// V0, V1, V2 = the columns (m1c, m2c, m3c) of the 3 x 3 at m, packed from its
// five words (all read first) through t0-t5.
inline void columns_to_vectors(CpuContext* ctx, u32 m) {
    using namespace kit;
    const u32 w0 = lw(ctx, m), w1 = lw(ctx, m + 4), w2 = lw(ctx, m + 8), w3 = lw(ctx, m + 12), w4 = lw(ctx, m + 16);
    set(ctx, t0, (w0 & 0xffff) | (w1 & 0xffff0000u));
    set(ctx, t1, w3);
    set(ctx, t2, (w0 >> 16) | (w2 << 16));
    set(ctx, t3, w3 >> 16);
    set(ctx, t4, (w1 & 0xffff) | (w2 & 0xffff0000u));
    set(ctx, t5, w4);
    mtc2(ctx, t0, gte_vxy0);
    mtc2(ctx, t1, gte_vz0);
    mtc2(ctx, t2, gte_vxy1);
    mtc2(ctx, t3, gte_vz1);
    mtc2(ctx, t4, gte_vxy2);
    mtc2(ctx, t5, gte_vz2);
}

// IR1-IR3 = the three signed halfwords at v, through the registers given.
inline void ir_from_halves(CpuContext* ctx, u32 v, kit::Reg x, kit::Reg y, kit::Reg z) {
    using namespace kit;
    set(ctx, x, lh(ctx, v));
    set(ctx, y, lh(ctx, v + 2));
    set(ctx, z, lh(ctx, v + 4));
    mtc2(ctx, x, gte_ir1);
    mtc2(ctx, y, gte_ir2);
    mtc2(ctx, z, gte_ir3);
}

// Stores IR1-IR3 as halfwords at `at`, `at` + stride, `at` + 2 stride.
inline void ir_to_halves(CpuContext* ctx, u32 at, u32 stride) {
    using namespace kit;
    mfc2(ctx, t5, gte_ir1);
    mfc2(ctx, t6, gte_ir2);
    mfc2(ctx, t7, gte_ir3);
    sh(ctx, at, ctx->r[t5]);
    sh(ctx, at + stride, ctx->r[t6]);
    sh(ctx, at + 2 * stride, ctx->r[t7]);
}

}  // namespace short_matrix
