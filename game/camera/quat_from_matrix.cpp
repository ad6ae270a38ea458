#include "game/camera/quat_from_matrix.h"

#include "game/camera/camera_object.h"
#include "game/camera/camera_words.h"
#include "game/gpu_lib/geom_roots.h"
#include "game/math/vector_forms.h"

using namespace kit;
using vector_forms::mul;

FRAME_CHOSEN(quat_from_matrix, 40, s0, 16, s1, 20, s2, 24, s3, 28, s4, 32, ra, 36);

namespace {

// m[r][c] of the matrix whose address waits in s0.
u32 element(CpuContext* ctx, u32 r, u32 c) { return lh(ctx, ctx->r[s0] + mtx::element(r, c)); }

// (a x h) >> 12.
u32 scaled(CpuContext* ctx, u32 a, u32 h) { return sra(mul(ctx, a, h), 12); }

// Component `index` of the quaternion at s1: 0 x, 1 y, 2 z; any other index
// (a next-axis table that is not the game's) stores nothing.
void component_store(CpuContext* ctx, u32 index, u32 value) {
    charge(ctx, 4);
    if (index > 2) return;
    sw(ctx, ctx->r[s1] + 4 * index, value);
    charge(ctx, 2);
}

}  // namespace

// a0 = matrix, a1 = out quaternion; no result. With the trace t > 0:
// s = root((t << 12) + 0x1000000), w = s / 2 and the other three from the
// off-diagonal differences times h = 0x800000 / s. Otherwise from the largest
// diagonal element i (the lower index on a tie) and its successors j, k read
// from the game's next-axis table. A zero root divides by zero with the
// console's result. The matrix waits in s0, the output in s1, i, j, k in
// s2-s4.
void quat_from_matrix(CpuContext* ctx) {
    prologue(ctx, quat_from_matrix_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    const u32 t = element(ctx, 0, 0) + element(ctx, 1, 1) + element(ctx, 2, 2);
    charge(ctx, 14);
    if (s32(t) > 0) {
        set(ctx, a0, sll(t, 12) + 0x1000000);
        charge(ctx, 3);
        CALL(geom_sqrt, CHOSEN(0x80076474));
        const u32 s = ctx->r[v0];
        div(ctx, 0x800000, s);
        const u32 h = ctx->lo;
        const u32 out = ctx->r[s1];
        sw(ctx, out + quat::w, sra(s, 1));
        sw(ctx, out + quat::x, scaled(ctx, element(ctx, 1, 2) - element(ctx, 2, 1), h));
        sw(ctx, out + quat::y, scaled(ctx, element(ctx, 2, 0) - element(ctx, 0, 2), h));
        sw(ctx, out + quat::z, scaled(ctx, element(ctx, 0, 1) - element(ctx, 1, 0), h));
        epilogue(ctx, quat_from_matrix_frame);
        charge(ctx, 40);
        return;
    }
    set(ctx, s2, 0);
    charge(ctx, 5);
    if (slt(element(ctx, 0, 0), element(ctx, 1, 1))) {
        set(ctx, s2, 1);
        charge(ctx, 1);
    }
    charge(ctx, 8);
    if (slt(element(ctx, ctx->r[s2], ctx->r[s2]), element(ctx, 2, 2))) {
        set(ctx, s2, 2);
        charge(ctx, 1);
    }
    set(ctx, s3, lw(ctx, camw::next_axis + 4 * ctx->r[s2]));
    set(ctx, s4, lw(ctx, camw::next_axis + 4 * ctx->r[s3]));
    set(ctx, a0, sll(element(ctx, ctx->r[s2], ctx->r[s2]) - element(ctx, ctx->r[s4], ctx->r[s4]) -
                         element(ctx, ctx->r[s3], ctx->r[s3]),
                     12) + 0x1000000);
    charge(ctx, 24);
    CALL(geom_sqrt, CHOSEN(0x80076628));
    const u32 i = ctx->r[s2], j = ctx->r[s3], k = ctx->r[s4], s = ctx->r[v0];
    component_store(ctx, i, sra(s, 1));
    div(ctx, 0x800000, s);
    const u32 h = ctx->lo;
    sw(ctx, ctx->r[s1] + quat::w, scaled(ctx, element(ctx, j, k) - element(ctx, k, j), h));
    charge(ctx, 20);
    component_store(ctx, j, scaled(ctx, element(ctx, i, j) + element(ctx, j, i), h));
    charge(ctx, 12);
    component_store(ctx, k, scaled(ctx, element(ctx, i, k) + element(ctx, k, i), h));
    epilogue(ctx, quat_from_matrix_frame);
    charge(ctx, 8);
}
