#include "game/math/gte_matrices.h"

#include "game/math/gte_commands.h"
#include "game/math/sine_table.h"

using namespace kit;

namespace {

constexpr u32 lo16(u32 v) { return v & 0xffff; }
constexpr u32 hi16(u32 v) { return v & 0xffff0000u; }

// The five words of the 3 x 3 at m into t0-t4.
void words_load(CpuContext* ctx, u32 m) {
    set(ctx, t0, lw(ctx, m));
    set(ctx, t1, lw(ctx, m + 4));
    set(ctx, t2, lw(ctx, m + 8));
    set(ctx, t3, lw(ctx, m + 12));
    set(ctx, t4, lw(ctx, m + 16));
}

// Output = M' x M for the GTE matrix M' that `command` multiplies IR by: each
// column of the input (words in t0-t4, all read first) through IR1-IR3, the
// low halves of MAC1-MAC3 kept as the output's column. The output is written
// as five words, the fifth the whole MAC3 of the third column. 48
// instructions.
void rotate_vectors(CpuContext* ctx, u32 command) {
    const u32 out = ctx->r[a1];
    words_load(ctx, ctx->r[a0]);
    const u32 w0 = ctx->r[t0], w1 = ctx->r[t1], w2 = ctx->r[t2], w3 = ctx->r[t3], w4 = ctx->r[t4];
    // Column c of the input: (m1c, m2c, m3c).
    const u32 column[3][3] = {{w0, w1 >> 16, w3}, {w0 >> 16, w2, w3 >> 16}, {w1, w2 >> 16, w4}};
    constexpr Reg result[3][3] = {{t5, t6, t7}, {t8, t9, t0}, {t1, t2, t3}};
    for (u32 c = 0; c < 3; c++) {
        set(ctx, result[c][0], column[c][0]);
        set(ctx, result[c][1], column[c][1]);
        set(ctx, result[c][2], column[c][2]);
        mtc2(ctx, result[c][0], gte_ir1);
        mtc2(ctx, result[c][1], gte_ir2);
        mtc2(ctx, result[c][2], gte_ir3);
        cop2(ctx, command);
        mfc2(ctx, result[c][0], gte_mac1);
        mfc2(ctx, result[c][1], gte_mac2);
        mfc2(ctx, result[c][2], gte_mac3);
    }
    auto pair = [&](Reg low, Reg high) { return lo16(ctx->r[low]) | (ctx->r[high] << 16); };
    sw(ctx, out, pair(t5, t8));
    sw(ctx, out + 4, pair(t1, t6));
    sw(ctx, out + 8, pair(t9, t2));
    sw(ctx, out + 12, pair(t7, t0));
    sw(ctx, out + 16, ctx->r[t3]);
    charge(ctx, 48);
}

// One GTE product inside render_mat_vec: V0 = (x, 0) with VZ0 kept 0, RT x V0
// with sf set; IR1 and IR3 into the registers given.
void mat_vec_product(CpuContext* ctx, u32 xy, Reg row1, Reg row3) {
    set(ctx, t3, xy);
    mtc2(ctx, t3, gte_vxy0);
    cop2(ctx, gtecmd::rt_v0);
    mfc2(ctx, row1, gte_ir1);
    mfc2(ctx, row3, gte_ir3);
}

}  // namespace

// a0 = Matrix: its 3 x 3 part becomes the identity by five words (the
// halfword at +18 becomes 0); the translation stays. t0 = 4096. 7
// instructions.
void matrix_identity(CpuContext* ctx) {
    const u32 m = ctx->r[a0];
    set(ctx, t0, 4096);
    sw(ctx, m, ctx->r[t0]);
    sw(ctx, m + 4, 0);
    sw(ctx, m + 8, ctx->r[t0]);
    sw(ctx, m + 12, 0);
    sw(ctx, m + 16, ctx->r[t0]);
    charge(ctx, 7);
}

// a0 = 3 x 3 M, a1 = output: RT x M, each element the low 16 bits of MAC
// (a value beyond 16 bits wraps); the word at a1 + 16 takes the whole last
// MAC3. IR and MAC keep the third column's result. a1 may be a0.
void render_rotate_vectors(CpuContext* ctx) { rotate_vectors(ctx, gtecmd::rt_ir); }

// The same with the light colour matrix: LCM x M.
void render_color_rotate_vectors(CpuContext* ctx) { rotate_vectors(ctx, gtecmd::lcm_ir); }

// a0 = angle triple (x, y, z; the low 12 bits of each), a1 = Matrix: its 3 x 3
// part = Ry x Rx x Rz from the sine table, every element but m23 the GTE's
// truncated product (p and q included), m23 = -sx exactly. RT rows 1 and 3
// serve as two pairs of multipliers and are restored from t8 and t9; V0 is
// left (cx, 0, 0), IR1 and IR3 m13 and m33. 67 instructions.
void render_mat_vec(CpuContext* ctx) {
    const u32 angles = ctx->r[a0], m = ctx->r[a1];
    cfc2(ctx, t8, gte_rt);
    cfc2(ctx, t9, gte_rt + 3);
    mtc2(ctx, zero, gte_vz0);
    const u32 x = lw(ctx, sines::entry(lhu(ctx, angles)));  // sx | cx << 16
    const u32 y = lw(ctx, sines::entry(lhu(ctx, angles + 2)));
    const u32 z = lw(ctx, sines::entry(lhu(ctx, angles + 4)));
    // RT11, RT12 = sx, cx; RT31, RT32 = cx, 0.
    set(ctx, t0, x);
    set(ctx, t1, x >> 16);
    ctc2(ctx, t0, gte_rt);
    ctc2(ctx, t1, gte_rt + 3);
    set(ctx, t2, z);
    mat_vec_product(ctx, lo16(z), t4, t5);        // p, m21
    mat_vec_product(ctx, z >> 16, t6, t7);        // q, m22
    // RT11, RT12 = sy, cy; RT31, RT32 = cy, -sy.
    set(ctx, t0, y);
    set(ctx, t1, (y >> 16) - (y << 16));
    ctc2(ctx, t0, gte_rt);
    ctc2(ctx, t1, gte_rt + 3);
    mat_vec_product(ctx, lo16(ctx->r[t4]) | hi16(z), t0, t1);  // m11, m31
    set(ctx, t3, lo16(ctx->r[t6]) | ((0u - z) << 16));          // (q, -sz)
    mtc2(ctx, t3, gte_vxy0);
    cop2(ctx, gtecmd::rt_v0);
    sh(ctx, m, ctx->r[t0]);
    sh(ctx, m + 12, ctx->r[t1]);
    sh(ctx, m + 6, ctx->r[t5]);
    mfc2(ctx, t0, gte_ir1);  // m12
    mfc2(ctx, t1, gte_ir3);  // m32
    set(ctx, t3, x >> 16);   // (cx, 0)
    mtc2(ctx, t3, gte_vxy0);
    cop2(ctx, gtecmd::rt_v0);
    set(ctx, t2, 0u - x);    // m23 = -sx
    sh(ctx, m + 2, ctx->r[t0]);
    sh(ctx, m + 14, ctx->r[t1]);
    sh(ctx, m + 10, ctx->r[t2]);
    sh(ctx, m + 8, ctx->r[t7]);
    mfc2(ctx, t0, gte_ir1);  // m13
    mfc2(ctx, t1, gte_ir3);  // m33
    ctc2(ctx, t8, gte_rt);
    ctc2(ctx, t9, gte_rt + 3);
    sh(ctx, m + 4, ctx->r[t0]);
    sh(ctx, m + 16, ctx->r[t1]);
    charge(ctx, 67);
}

// a0 = object (scale halfwords at +36, +38, +40), a1 = 3 x 3: column c times
// scale c by GPF, saturated, stored in place. IR0 is left the third scale, IR
// and MAC the third column's result. 49 instructions.
void matrix_scale_columns(CpuContext* ctx) {
    const u32 scales = ctx->r[a0] + 36, m = ctx->r[a1];
    for (u32 c = 0; c < 3; c++) {
        set(ctx, t0, lh(ctx, scales + 2 * c));
        set(ctx, t1, lh(ctx, m + 2 * c));
        set(ctx, t2, lh(ctx, m + 6 + 2 * c));
        set(ctx, t3, lh(ctx, m + 12 + 2 * c));
        mtc2(ctx, t0, gte_ir0);
        mtc2(ctx, t1, gte_ir1);
        mtc2(ctx, t2, gte_ir2);
        mtc2(ctx, t3, gte_ir3);
        cop2(ctx, gtecmd::gpf);
        mfc2(ctx, t4, gte_ir1);
        mfc2(ctx, t5, gte_ir2);
        mfc2(ctx, t6, gte_ir3);
        sh(ctx, m + 2 * c, ctx->r[t4]);
        sh(ctx, m + 6 + 2 * c, ctx->r[t5]);
        sh(ctx, m + 12 + 2 * c, ctx->r[t6]);
    }
    charge(ctx, 49);
}

// a0 = 3 x 3, a1 = output: the transpose by nine halfword moves, all read
// first (a1 may be a0); t0-t8 = the nine elements in memory order. 20
// instructions.
void matrix_transpose_elements(CpuContext* ctx) {
    const u32 m = ctx->r[a0], out = ctx->r[a1];
    for (u32 k = 0; k < 9; k++) set(ctx, k < 8 ? Reg(t0 + k) : t8, lh(ctx, m + 2 * k));
    for (u32 k = 0; k < 9; k++) {
        const u32 transposed = 3 * (k % 3) + k / 3;
        sh(ctx, out + 2 * transposed, ctx->r[k < 8 ? Reg(t0 + k) : t8]);
    }
    charge(ctx, 20);
}

// a0 = Matrix: words +0..+12 and the halfword +16 cleared. 7 instructions.
void matrix_clear_rotation(CpuContext* ctx) {
    const u32 m = ctx->r[a0];
    sw(ctx, m, 0);
    sw(ctx, m + 4, 0);
    sw(ctx, m + 8, 0);
    sw(ctx, m + 12, 0);
    sh(ctx, m + 16, 0);
    charge(ctx, 7);
}

// a0 = source, a1 = destination: words +0..+12 and the halfword +16 copied;
// t0-t4 keep them (t4 zero-extended). 12 instructions.
void matrix_copy_rotation(CpuContext* ctx) {
    const u32 from = ctx->r[a0], to = ctx->r[a1];
    set(ctx, t0, lw(ctx, from));
    set(ctx, t1, lw(ctx, from + 4));
    set(ctx, t2, lw(ctx, from + 8));
    set(ctx, t3, lw(ctx, from + 12));
    set(ctx, t4, lhu(ctx, from + 16));
    sw(ctx, to, ctx->r[t0]);
    sw(ctx, to + 4, ctx->r[t1]);
    sw(ctx, to + 8, ctx->r[t2]);
    sw(ctx, to + 12, ctx->r[t3]);
    sh(ctx, to + 16, ctx->r[t4]);
    charge(ctx, 12);
}

// a0 = 3 x 3, a1 = output: the transpose as four words and the halfword +16
// (+18 untouched), all read first (a1 may be a0). 24 instructions.
void matrix_transpose(CpuContext* ctx) {
    const u32 out = ctx->r[a1];
    words_load(ctx, ctx->r[a0]);
    const u32 w0 = ctx->r[t0], w1 = ctx->r[t1], w2 = ctx->r[t2], w3 = ctx->r[t3];
    // m11 m12 | m13 m21 | m22 m23 | m31 m32 | m33
    set(ctx, t5, lo16(w0) | hi16(w1));
    set(ctx, t0, lo16(w3) | hi16(w0));
    set(ctx, t1, lo16(w2) | hi16(w3));
    set(ctx, t2, lo16(w1) | hi16(w2));
    sw(ctx, out, ctx->r[t5]);
    sw(ctx, out + 4, ctx->r[t0]);
    sw(ctx, out + 8, ctx->r[t1]);
    sw(ctx, out + 12, ctx->r[t2]);
    sh(ctx, out + 16, ctx->r[t4]);
    charge(ctx, 24);
}
