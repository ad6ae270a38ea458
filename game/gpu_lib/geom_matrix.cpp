#include "game/gpu_lib/geom_matrix.h"

#include "game/gpu_lib/matrix_load.h"

using namespace kit;

namespace {

constexpr u32 cmd_rt_v0_shifted = 0x00486012;  // IR = (RT x V0) >> 12
constexpr u32 cmd_rt_ir = 0x0041e012;          // MAC = RT x IR
constexpr u32 cmd_rt_ir_shifted = 0x0049e012;  // MAC = (RT x IR) >> 12

// A x B into R with A loaded into the rotation matrix: each column of B
// through V0, the columns of the product gathered in t-registers (all of B
// read before R is written, so R may be A or B), then R written word by word
// with R22 sign-extended over the pad halfword.
void product(CpuContext* ctx, u32 a, u32 b, u32 r) {
    geom::matrix_load(ctx, a, gte_rt);
    constexpr Reg col[3][3] = {{t5, t6, t7}, {t8, t9, v1}, {a3, t0, t1}};
    for (u32 j = 0; j < 3; j++) {
        set(ctx, t2, lhu(ctx, b + 2 * j) | (lhu(ctx, b + 6 + 2 * j) << 16));
        set(ctx, t3, lh(ctx, b + 12 + 2 * j));
        mtc2(ctx, t2, gte_vxy0);
        mtc2(ctx, t3, gte_vz0);
        cop2(ctx, cmd_rt_v0_shifted);
        mfc2(ctx, col[j][0], gte_ir1);
        mfc2(ctx, col[j][1], gte_ir2);
        mfc2(ctx, col[j][2], gte_ir3);
        charge(ctx, 12);
    }
    auto pair = [&](Reg lo, Reg hi) { return (ctx->r[lo] & 0xffff) | (ctx->r[hi] << 16); };
    sw(ctx, r + 0, pair(col[0][0], col[1][0]));
    sw(ctx, r + 12, pair(col[0][2], col[1][2]));
    sw(ctx, r + 4, pair(col[2][0], col[0][1]));
    sw(ctx, r + 8, pair(col[1][1], col[2][1]));
    sw(ctx, r + 16, ctx->r[col[2][2]]);
    charge(ctx, 17);
}

// A split of a signed word into parts of its sign: c = high x 32768 + low.
void split(u32 c, u32& high, u32& low) {
    if (s32(c) >= 0) {
        high = sra(c, 15);
        low = c & 0x7fff;
    } else {
        u32 m = 0 - c;
        high = 0 - sra(m, 15);
        low = 0 - (m & 0x7fff);
    }
}

}  // namespace

// a0 = A, a1 = B, a2 = R (3 x 3 parts): R = A x B. Returns a2.
void geom_matrix_mul(CpuContext* ctx) {
    product(ctx, ctx->r[a0], ctx->r[a1], ctx->r[a2]);
    move(ctx, v0, a2);
    charge(ctx, 2);
}

// a0 = A, a1 = B: A = A x B. Returns a0.
void geom_matrix_mul_self(CpuContext* ctx) {
    product(ctx, ctx->r[a0], ctx->r[a1], ctx->r[a0]);
    move(ctx, v0, a0);
    charge(ctx, 2);
}

// a0 = A, a1 = source Vec3, a2 = destination Vec3: (A x v) >> 12 from the
// products with the high and the low 15 bits of each component, so that
// components up to 2^30 fit the 16-bit IR registers. Returns a2.
void geom_apply_matrix_long(CpuContext* ctx) {
    geom::matrix_load(ctx, ctx->r[a0], gte_rt);
    u32 v = ctx->r[a1];
    u32 high[3], low[3];
    for (u32 i = 0; i < 3; i++) split(lw(ctx, v + 4 * i), high[i], low[i]);
    charge(ctx, 3 * 10);
    constexpr Reg hi_regs[3] = {t5, t6, t7};
    constexpr Reg lo_regs[3] = {t8, t9, v1};
    for (u32 i = 0; i < 3; i++) set(ctx, hi_regs[i], high[i]);
    for (u32 i = 0; i < 3; i++) set(ctx, lo_regs[i], low[i]);
    mtc2(ctx, t5, gte_ir1);
    mtc2(ctx, t6, gte_ir2);
    mtc2(ctx, t7, gte_ir3);
    cop2(ctx, cmd_rt_ir);
    mfc2(ctx, t5, gte_mac1);
    mfc2(ctx, t6, gte_mac2);
    mfc2(ctx, t7, gte_mac3);
    mtc2(ctx, t8, gte_ir1);
    mtc2(ctx, t9, gte_ir2);
    mtc2(ctx, v1, gte_ir3);
    cop2(ctx, cmd_rt_ir_shifted);
    mfc2(ctx, t8, gte_mac1);
    mfc2(ctx, t9, gte_mac2);
    mfc2(ctx, v1, gte_mac3);
    u32 out = ctx->r[a2];
    for (u32 i = 0; i < 3; i++) sw(ctx, out + 4 * i, ctx->r[lo_regs[i]] + (ctx->r[hi_regs[i]] << 3));
    move(ctx, v0, a2);
    charge(ctx, 14 + 9 + 2);
}

// a0 = A, a1 = source ShortVec3, a2 = destination ShortVec3: (A x v) >> 12,
// saturated to 16 bits. Returns a2.
void geom_apply_matrix_short(CpuContext* ctx) {
    geom::matrix_load(ctx, ctx->r[a0], gte_rt);
    u32 v = ctx->r[a1];
    lwc2(ctx, gte_vxy0, v);
    lwc2(ctx, gte_vz0, v + 4);
    cop2(ctx, cmd_rt_v0_shifted);
    mfc2(ctx, t5, gte_ir1);
    mfc2(ctx, t6, gte_ir2);
    mfc2(ctx, t7, gte_ir3);
    u32 out = ctx->r[a2];
    sh(ctx, out, ctx->r[t5]);
    sh(ctx, out + 2, ctx->r[t6]);
    sh(ctx, out + 4, ctx->r[t7]);
    move(ctx, v0, a2);
    charge(ctx, 12);
}

// a0 = source, a1 = destination (3 x 3 parts, may be the same record): the
// transpose with word loads and stores, every word loaded before the stores
// that overwrite it. Returns a1.
void geom_matrix_transpose(CpuContext* ctx) {
    u32 src = ctx->r[a0];
    u32 dst = ctx->r[a1];
    set(ctx, t0, lw(ctx, src));
    set(ctx, t1, lw(ctx, src + 4));
    sw(ctx, dst + 4, ctx->r[t0]);
    sw(ctx, dst, ctx->r[t1]);
    sh(ctx, dst, ctx->r[t0]);
    set(ctx, t2, lw(ctx, src + 8));
    set(ctx, t3, lw(ctx, src + 12));
    sw(ctx, dst + 12, ctx->r[t2]);
    sw(ctx, dst + 8, ctx->r[t3]);
    sh(ctx, dst + 12, ctx->r[t1]);
    set(ctx, t4, lh(ctx, src + 16));
    sh(ctx, dst + 8, ctx->r[t2]);
    sh(ctx, dst + 4, ctx->r[t3]);
    sh(ctx, dst + 16, ctx->r[t4]);
    move(ctx, v0, a1);
    charge(ctx, 16);
}
