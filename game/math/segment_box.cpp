#include "game/math/segment_box.h"

#include "game/math/cast_words.h"

using namespace kit;

namespace {

constexpr u32 op_unshifted = 0x0170000c;  // OP with sf clear

}  // namespace

// a2 = SegmentCast: its start and end in whole units into s0-s2 and s3-s5,
// v1 = 0, then on into segment_order. 27 instructions, 4 more per flipped
// axis.
void segment_order_load(CpuContext* ctx) {
    const u32 r = ctx->r[a2];
    constexpr Reg coordinate[6] = {s0, s1, s2, s3, s4, s5};
    for (u32 k = 0; k < 6; k++) set(ctx, coordinate[k], sra(lw(ctx, r + 4 * k), 12));
    set(ctx, v1, 0);
    charge(ctx, 13);
    segment_order(ctx);
}

// s0-s2 = start, s3-s5 = end: on each axis whose end is the smaller the two
// are exchanged and the axis's bit of v1 toggled (x 1, y 2, z 4); the extents
// go to t0-t2 and to GTE control 0, 2 and 4 (RT11, RT22, RT33). 14
// instructions, 4 more per flipped axis.
void segment_order(CpuContext* ctx) {
    constexpr Reg lo[3] = {s0, s1, s2}, hi[3] = {s3, s4, s5}, extent[3] = {t0, t1, t2};
    constexpr u32 control[3] = {gte_rt, gte_rt + 2, gte_rt + 4};
    u32 cost = 14;
    for (u32 k = 0; k < 3; k++) {
        u32 d = ctx->r[hi[k]] - ctx->r[lo[k]];
        if (s32(d) < 0) {
            const u32 start = ctx->r[hi[k]];
            set(ctx, hi[k], ctx->r[lo[k]]);
            set(ctx, lo[k], start);
            d = 0 - d;
            set(ctx, v1, ctx->r[v1] ^ (1u << k));
            cost += 4;
        }
        set(ctx, extent[k], d);
        ctc2(ctx, extent[k], control[k]);
    }
    charge(ctx, cost);
}

// t8 = MeshBlock, t3-t5 = the box's base point, s0-s5 a canonical segment, v1
// its flips: t0-t2 = the lower corner and t3-t5 the upper (the block's bounds
// around the base, grown by 2 on every side), each flipped axis mirrored about
// the segment's centre. t6 and t7 end as the last axis's centre and lower
// bound. 38 instructions, 3 more per mirrored axis.
void box_load_mirrored(CpuContext* ctx) {
    constexpr Reg lower[3] = {t0, t1, t2}, upper[3] = {t3, t4, t5};
    constexpr Reg seg_lo[3] = {s0, s1, s2}, seg_hi[3] = {s3, s4, s5};
    const u32 block = ctx->r[t8];
    for (u32 k = 0; k < 3; k++) {
        set(ctx, t6, lw(ctx, block + cast::mesh_box + 4 * k));
        const u32 base = ctx->r[upper[k]];
        set(ctx, upper[k], base + sext16(ctx->r[t6]));
        set(ctx, lower[k], base + sra(ctx->r[t6], 16));
    }
    for (u32 k = 0; k < 3; k++) {
        set(ctx, lower[k], ctx->r[lower[k]] - 2);
        set(ctx, upper[k], ctx->r[upper[k]] + 2);
    }
    u32 cost = 38;
    for (u32 k = 0; k < 3; k++) {
        if ((ctx->r[v1] & (1u << k)) == 0) continue;
        set(ctx, t6, ctx->r[seg_lo[k]] + ctx->r[seg_hi[k]]);
        set(ctx, t7, ctx->r[lower[k]]);
        set(ctx, lower[k], ctx->r[t6] - ctx->r[upper[k]]);
        set(ctx, upper[k], ctx->r[t6] - ctx->r[t7]);
        cost += 3;
    }
    charge(ctx, cost);
}

// s0-s5 = canonical segment, t0-t5 = box, the extents in RT's diagonal. t0 = 1
// when the segment can meet the box: the bounds overlap (touching counts) and
// the outer products of the extents with the box's corners relative to the
// start put the segment's line between the box's edges. t1-t8, IR and MAC
// clobbered.
void segment_box_test(CpuContext* ctx) {
    const u32 overlap[6] = {ctx->r[s3] - ctx->r[t0], ctx->r[s4] - ctx->r[t1], ctx->r[s5] - ctx->r[t2],
                            ctx->r[t3] - ctx->r[s0], ctx->r[t4] - ctx->r[s1], ctx->r[t5] - ctx->r[s2]};
    for (u32 k = 0; k < 6; k++) {
        if (s32(overlap[k]) < 0) {
            set(ctx, t0, 0);
            charge(ctx, 4 * k + 6);
            return;
        }
    }
    // Q = upper - start, P = lower - start.
    set(ctx, t3, ctx->r[t3] - ctx->r[s0]);
    set(ctx, t4, ctx->r[t4] - ctx->r[s1]);
    set(ctx, t5, ctx->r[t5] - ctx->r[s2]);
    mtc2(ctx, t3, gte_ir1);
    mtc2(ctx, t4, gte_ir2);
    mtc2(ctx, t5, gte_ir3);
    cop2(ctx, op_unshifted);
    mfc2(ctx, t6, gte_mac1);
    mfc2(ctx, t7, gte_mac2);
    mfc2(ctx, t8, gte_mac3);
    set(ctx, t0, ctx->r[t0] - ctx->r[s0]);
    set(ctx, t1, ctx->r[t1] - ctx->r[s1]);
    set(ctx, t2, ctx->r[t2] - ctx->r[s2]);
    const s32 m1 = s32(ctx->r[t6]), m2 = s32(ctx->r[t7]), m3 = s32(ctx->r[t8]);
    u32 cost = 24 + 13;
    Reg x = t3, y = t1, z = t2;  // (Q1, P2, P3)
    int pair = 0;
    if ((m1 >= 0 && m3 >= 0) || (m1 < 0 && m2 < 0)) {
        pair = 0;
    } else if (m1 < 0) {
        x = t0, y = t1, z = t5;  // (P1, P2, Q3)
        pair = 1;
        cost += 2;
    } else {
        x = t0, y = t4, z = t2;  // (P1, Q2, P3)
        pair = 2;
        cost += 3;
    }
    mtc2(ctx, x, gte_ir1);
    mtc2(ctx, y, gte_ir2);
    mtc2(ctx, z, gte_ir3);
    cop2(ctx, op_unshifted);
    mfc2(ctx, t6, gte_ir1);
    mfc2(ctx, t7, gte_ir2);
    mfc2(ctx, t8, gte_ir3);
    const s32 i1 = s32(ctx->r[t6]), i2 = s32(ctx->r[t7]), i3 = s32(ctx->r[t8]);
    bool hit;
    if (pair == 0) hit = i2 >= 0 && i3 <= 0;
    else if (pair == 1) hit = i1 >= 0 && i2 <= 0;
    else hit = i1 <= 0 && i3 >= 0;
    set(ctx, t0, hit ? 1 : 0);
    charge(ctx, cost);
}

// a0 = nine signed halfwords row by row: transposed in place; t0-t5 = the
// off-diagonal elements +2, +4, +6, +10, +12, +14 as they were. 14
// instructions.
void matrix_transpose_in_place(CpuContext* ctx) {
    const u32 m = ctx->r[a0];
    set(ctx, t0, lh(ctx, m + 2));
    set(ctx, t1, lh(ctx, m + 4));
    set(ctx, t2, lh(ctx, m + 6));
    set(ctx, t3, lh(ctx, m + 10));
    set(ctx, t4, lh(ctx, m + 12));
    set(ctx, t5, lh(ctx, m + 14));
    sh(ctx, m + 6, ctx->r[t0]);
    sh(ctx, m + 12, ctx->r[t1]);
    sh(ctx, m + 2, ctx->r[t2]);
    sh(ctx, m + 14, ctx->r[t3]);
    sh(ctx, m + 4, ctx->r[t4]);
    sh(ctx, m + 10, ctx->r[t5]);
    charge(ctx, 14);
}
