#include "game/math/gte_loaders.h"

#include "game/gpu_lib/matrix_load.h"
#include "game/math/gte_commands.h"
#include "game/math/short_matrix.h"

using namespace kit;

namespace {

constexpr u32 load_cost = 10;  // geom::matrix_load's own charge

// The columns of the GTE matrix the commands name times V0, V1, V2, as five
// words of a 3 x 3.
void columns_multiply(CpuContext* ctx, const u32 (&commands)[3], u32 words[5]) {
    u32 col[3][3];
    for (u32 c = 0; c < 3; c++) {
        cop2(ctx, commands[c]);
        mfc2(ctx, t5, gte_ir1);
        mfc2(ctx, t6, gte_ir2);
        mfc2(ctx, t7, gte_ir3);
        col[c][0] = ctx->r[t5];
        col[c][1] = ctx->r[t6];
        col[c][2] = ctx->r[t7];
    }
    words[0] = (col[0][0] & 0xffff) | (col[1][0] << 16);
    words[1] = (col[2][0] & 0xffff) | (col[0][1] << 16);
    words[2] = (col[1][1] & 0xffff) | (col[2][1] << 16);
    words[3] = (col[0][2] & 0xffff) | (col[1][2] << 16);
    words[4] = col[2][2];
}

// A GTE matrix from five words, through t0-t4.
void words_to_matrix(CpuContext* ctx, const u32 words[5], u32 first) {
    for (u32 i = 0; i < 5; i++) {
        set(ctx, Reg(t0 + i), words[i]);
        ctc2(ctx, Reg(t0 + i), first + i);
    }
}

}  // namespace

// a0 = three signed words: TR = each shifted right arithmetically by 12,
// which t0-t2 keep. 11 instructions.
void render_set_translation(CpuContext* ctx) {
    const u32 v = ctx->r[a0];
    set(ctx, t0, sra(lw(ctx, v), 12));
    set(ctx, t1, sra(lw(ctx, v + 4), 12));
    set(ctx, t2, sra(lw(ctx, v + 8), 12));
    ctc2(ctx, t0, gte_trx);
    ctc2(ctx, t1, gte_try);
    ctc2(ctx, t2, gte_trz);
    charge(ctx, 11);
}

// a0 = ShortMatrix: RT = its 3 x 3 (t0-t4 keep the five words), TR = its
// halfwords at +18, +20, +22 sign-extended (t5-t7 keep them). 18 instructions.
void render_load_short_matrix(CpuContext* ctx) {
    short_matrix::rt_tr_load(ctx, ctx->r[a0]);
    charge(ctx, 18 - load_cost);
}

// a0 = Matrix M0 (translation T0 of three words at +20), a1 = a 3 x 3 L1, a2
// = ShortMatrix M2 (translation T2 at +18): L = L1 x M2, RT = M0 x M2 and TR
// = T0 + M0 x T2 saturated to 16 bits, every element saturated. V0 is left
// T2, V1 and V2 M2's second and third columns; IR and MAC the new translation
// (MAC unsaturated); t0-t4 the new RT's words, t5-t7 the new TR. 128
// instructions.
void render_compose_matrix(CpuContext* ctx) {
    const u32 m0 = ctx->r[a0], l1 = ctx->r[a1], m2 = ctx->r[a2];
    geom::matrix_load(ctx, m0, gte_rt);
    set(ctx, t5, lw(ctx, m0 + 20));
    set(ctx, t6, lw(ctx, m0 + 24));
    set(ctx, t7, lw(ctx, m0 + 28));
    ctc2(ctx, t5, gte_trx);
    ctc2(ctx, t6, gte_try);
    ctc2(ctx, t7, gte_trz);
    geom::matrix_load(ctx, l1, gte_llm);
    short_matrix::columns_to_vectors(ctx, m2);
    u32 words[5];
    columns_multiply(ctx, {gtecmd::l_v0, gtecmd::l_v1, gtecmd::l_v2}, words);
    words_to_matrix(ctx, words, gte_llm);
    columns_multiply(ctx, {gtecmd::rt_v0, gtecmd::rt_v1, gtecmd::rt_v2}, words);
    set(ctx, t5, lhu(ctx, m2 + 18) | (lhu(ctx, m2 + 20) << 16));
    set(ctx, t6, lh(ctx, m2 + 22));
    mtc2(ctx, t5, gte_vxy0);
    mtc2(ctx, t6, gte_vz0);
    cop2(ctx, gtecmd::rt_v0_tr);
    words_to_matrix(ctx, words, gte_rt);
    mfc2(ctx, t5, gte_ir1);
    mfc2(ctx, t6, gte_ir2);
    mfc2(ctx, t7, gte_ir3);
    ctc2(ctx, t5, gte_trx);
    ctc2(ctx, t6, gte_try);
    ctc2(ctx, t7, gte_trz);
    charge(ctx, 128 - 2 * load_cost);
}
