#include "game/math/segment_cast_objects.h"

#include "game/math/cast_words.h"
#include "game/math/math_words.h"
#include "game/world/segment_cast.h"

using namespace kit;

FRAME(segment_cast_objects, 88, s0, 48, s1, 52, s2, 56, s3, 60, s4, 64, s5, 68, s6, 72, s7, 76, fp, 80, ra, 84);

namespace {

constexpr u32 sx_slot = 16, sz_slot = 20, zone_slot = 24, zone_offset_slot = 28, az_slot = 32, i1_slot = 36,
              ax_slot = 40;

u32 slot(CpuContext* ctx, u32 offset) { return ctx->r[sp] + offset; }

// v0 = mul_div_unsigned(a, b, c).
u32 scaled(CpuContext* ctx, u32 a, u32 b, u32 c, u32 ret) {
    set(ctx, a0, a);
    set(ctx, a1, b);
    set(ctx, a2, c);
    charge(ctx, 4);
    ::kit::call(ctx, mul_div_unsigned_addr, mul_div_unsigned, ret);
    return ctx->r[v0];
}

// One row of the clipping: the end (p, u) beyond bound b on the side axis,
// the other end (q, w). Low bounds move it when p < b, high ones when p > b;
// the interpolation starts from the end with the smaller other coordinate.
void clip_row(CpuContext* ctx, Reg p, Reg q, Reg u, Reg w, u32 b, bool high, u32 ret_if, u32 ret_else) {
    const s32 pv = s32(ctx->r[p]);
    charge(ctx, 3);
    if (high ? pv <= s32(b) : pv >= s32(b)) return;
    const u32 P = ctx->r[p], Q = ctx->r[q], U = ctx->r[u], W = ctx->r[w];
    if (!high) {
        if (s32(U) < s32(W)) set(ctx, u, U + scaled(ctx, b - P, W - U, Q - P, ret_if));
        else set(ctx, u, W + scaled(ctx, Q - b, U - W, Q - P, ret_else));
    } else {
        if (s32(W) < s32(U)) set(ctx, u, W + scaled(ctx, b - Q, U - W, P - Q, ret_if));
        else set(ctx, u, U + scaled(ctx, P - b, W - U, P - Q, ret_else));
    }
    set(ctx, p, b);
    charge(ctx, 5);
}

// The cell (i, j) of the zone is cast when it lies in the grid: never below
// 0, nor at or above the zone's counts or the 20 cells a row holds.
void cell_cast(CpuContext* ctx, u32 zone, u32 i, u32 j, u32 ret) {
    const s32 nx = s32(lh(ctx, zone + cast::zone_nx)), nz = s32(lh(ctx, zone + cast::zone_nz));
    charge(ctx, 10);
    if (s32(i) < 0 || s32(i) >= nx || s32(i) >= cast::zone_max_cells) return;
    if (s32(j) < 0 || s32(j) >= nz || s32(j) >= cast::zone_max_cells) return;
    set(ctx, a0, lw(ctx, zone + cast::zone_cells + cast::zone_row * i + 4 * j));
    set(ctx, a1, lw(ctx, ctx->r[sp] + 88));
    charge(ctx, 6);
    ::kit::call(ctx, segment_cast_object_array_addr, segment_cast_object_array, ret);
}

// The one call of the single-point and last cells.
void cell_cast_last(CpuContext* ctx, u32 zone, u32 i, u32 j) {
    cell_cast(ctx, zone, i, j, NAMED_CALL(segment_cast_object_array, 0x8007e3a0));
}

// Steps 4-8 for the zone at s6: reject, single point, clip, walk.
void zone_cast(CpuContext* ctx) {
    const u32 zone = ctx->r[s6];
    const u32 r = lw(ctx, slot(ctx, 88));
    set(ctx, s0, lw(ctx, r + cast::start));       // x0
    set(ctx, s1, lw(ctx, r + cast::start + 8));   // z0
    set(ctx, s2, lw(ctx, r + cast::end));         // x1
    set(ctx, s3, lw(ctx, r + cast::end + 8));     // z1
    set(ctx, s4, lw(ctx, zone + cast::zone_x0));
    set(ctx, s5, lw(ctx, zone + cast::zone_z0));
    set(ctx, s7, lw(ctx, zone + cast::zone_x1));
    set(ctx, fp, lw(ctx, zone + cast::zone_z1));
    const s32 x0 = s32(ctx->r[s0]), z0 = s32(ctx->r[s1]), x1 = s32(ctx->r[s2]), z1 = s32(ctx->r[s3]);
    const s32 X0 = s32(ctx->r[s4]), Z0 = s32(ctx->r[s5]), X1 = s32(ctx->r[s7]), Z1 = s32(ctx->r[fp]);
    charge(ctx, 12);
    if ((x0 < X0 && x1 < X0) || (x0 > X1 && x1 > X1) || (z0 < Z0 && z1 < Z0) || (z0 > Z1 && z1 > Z1)) {
        charge(ctx, 8);
        return;
    }
    charge(ctx, 12);
    const u32 cs = lw(ctx, zone + cast::zone_cell);
    if (x1 == x0 && z1 == z0) {
        div(ctx, u32(x1 - X0), cs);
        u32 i = ctx->lo;
        div(ctx, u32(z0 - Z0), cs);
        u32 j = ctx->lo;
        const u32 nx = lh(ctx, zone + cast::zone_nx), nz = lh(ctx, zone + cast::zone_nz);
        if (i == nx) i = nx - 1;
        if (j == nz) j = nz - 1;
        charge(ctx, 14);
        cell_cast_last(ctx, zone, i, j);
        return;
    }
    const u32 bx0 = ctx->r[s4], bz0 = ctx->r[s5], bx1 = ctx->r[s7], bz1 = ctx->r[fp];
    clip_row(ctx, s0, s2, s1, s3, bx0, false, NAMED_CALL(mul_div_unsigned, 0x8007df1c), CHOSEN_CALL(mul_div_unsigned, 0x8007df3c));
    clip_row(ctx, s2, s0, s3, s1, bx0, false, CHOSEN_CALL(mul_div_unsigned, 0x8007df60), CHOSEN_CALL(mul_div_unsigned, 0x8007df80));
    clip_row(ctx, s0, s2, s1, s3, bx1, true, CHOSEN_CALL(mul_div_unsigned, 0x8007dfa0), CHOSEN_CALL(mul_div_unsigned, 0x8007dfc4));
    clip_row(ctx, s2, s0, s3, s1, bx1, true, CHOSEN_CALL(mul_div_unsigned, 0x8007dfe4), CHOSEN_CALL(mul_div_unsigned, 0x8007e004));
    clip_row(ctx, s1, s3, s0, s2, bz0, false, CHOSEN_CALL(mul_div_unsigned, 0x8007e028), CHOSEN_CALL(mul_div_unsigned, 0x8007e048));
    clip_row(ctx, s3, s1, s2, s0, bz0, false, CHOSEN_CALL(mul_div_unsigned, 0x8007e068), CHOSEN_CALL(mul_div_unsigned, 0x8007e08c));
    clip_row(ctx, s1, s3, s0, s2, bz1, true, CHOSEN_CALL(mul_div_unsigned, 0x8007e0ac), CHOSEN_CALL(mul_div_unsigned, 0x8007e0cc));
    clip_row(ctx, s3, s1, s2, s0, bz1, true, CHOSEN_CALL(mul_div_unsigned, 0x8007e0f0), NAMED_CALL(mul_div_unsigned, 0x8007e110));

    // Walk set-up.
    const u32 cx0 = ctx->r[s0], cz0 = ctx->r[s1], cx1 = ctx->r[s2], cz1 = ctx->r[s3];
    const bool x_up = s32(cx1 - cx0) >= 0, z_up = s32(cz1 - cz0) >= 0;
    const u32 ax = x_up ? cx1 - cx0 : cx0 - cx1, az = z_up ? cz1 - cz0 : cz0 - cz1;
    sw(ctx, slot(ctx, sx_slot), x_up ? 1 : u32(-1));
    sw(ctx, slot(ctx, sz_slot), z_up ? 1 : u32(-1));
    sw(ctx, slot(ctx, az_slot), az);
    sw(ctx, slot(ctx, ax_slot), ax);
    div(ctx, cx1 - bx0, cs);
    u32 i1 = ctx->lo;
    div(ctx, cx0 - bx0, cs);
    u32 i0 = ctx->lo, rx = ctx->hi;
    div(ctx, cz0 - bz0, cs);
    u32 j0 = ctx->lo, rz = ctx->hi;
    div(ctx, cz1 - bz0, cs);
    u32 j1 = ctx->lo;
    const u32 nx = lh(ctx, zone + cast::zone_nx), nz = lh(ctx, zone + cast::zone_nz);
    if (i0 == nx) i0 = nx - 1, rx += cs;
    if (j0 == nz) j0 = nz - 1, rz += cs;
    if (i1 == nx) i1 = nx - 1;
    if (j1 == nz) j1 = nz - 1;
    sw(ctx, slot(ctx, i1_slot), i1);
    set(ctx, s0, i0);
    set(ctx, s1, j0);
    set(ctx, s3, j1);
    charge(ctx, 40);
    const u32 p = scaled(ctx, ax, rz, cs, NAMED_CALL(mul_div_unsigned, 0x8007e20c));
    set(ctx, s2, p);
    const u32 q = scaled(ctx, lw(ctx, slot(ctx, az_slot)), rx, cs, NAMED_CALL(mul_div_unsigned, 0x8007e224));
    const u32 ex = s32(cx0) < s32(cx1) ? q - lw(ctx, slot(ctx, az_slot)) : 0 - q;
    const u32 ez = s32(cz0) < s32(cz1) ? lw(ctx, slot(ctx, ax_slot)) - ctx->r[s2] : ctx->r[s2];
    set(ctx, s2, ez + ex);  // e
    charge(ctx, 12);

    // Walk from (i0, j0) toward (i1, j1).
    for (;;) {
        charge(ctx, 5);
        if (ctx->r[s0] == lw(ctx, slot(ctx, i1_slot)) && ctx->r[s1] == ctx->r[s3]) break;
        const s32 i = s32(ctx->r[s0]), j = s32(ctx->r[s1]);
        const s32 gx = s32(lh(ctx, zone + cast::zone_nx)), gz = s32(lh(ctx, zone + cast::zone_nz));
        charge(ctx, 8);
        if (i < 0 || i >= gx || i >= cast::zone_max_cells || j < 0 || j >= gz || j >= cast::zone_max_cells) return;
        cell_cast(ctx, zone, ctx->r[s0], ctx->r[s1], NAMED_CALL(segment_cast_object_array, 0x8007e2f4));
        if (s32(ctx->r[s2]) < 0) {
            set(ctx, s1, ctx->r[s1] + lw(ctx, slot(ctx, sz_slot)));
            set(ctx, s2, ctx->r[s2] + lw(ctx, slot(ctx, ax_slot)));
        } else {
            set(ctx, s0, ctx->r[s0] + lw(ctx, slot(ctx, sx_slot)));
            set(ctx, s2, ctx->r[s2] - lw(ctx, slot(ctx, az_slot)));
        }
        charge(ctx, 7);
        loop_edge(ctx);
    }
    cell_cast_last(ctx, zone, ctx->r[s0], ctx->r[s1]);
}

}  // namespace

// a0 = SegmentCast prepared by world_segment_cast, a1 = not 0 to cast the
// actor list 0x800ff5dc too. v0 = 1 when something was hit (its world normal
// in the record), else 0. A zone's cells are cast only inside its grid: a
// single point or a walk's cell below 0 or at or above the zone's counts (or
// the 20 cells of a row) is passed over.
void segment_cast_objects(CpuContext* ctx) {
    const Frame& f = segment_cast_objects_frame;
    prologue(ctx, f);
    sw(ctx, arg_slot(ctx, f, 0), ctx->r[a0]);
    u32 excluded = 0, required = 0xffffffff;
    if (lw(ctx, cast::object_flag) != 0) excluded = 0x400000;
    if (lw(ctx, cast::keep_bit21) == 0) excluded ^= 0x200000;
    if (lw(ctx, cast::only_bit20) != 0) required = 0xffefffff;
    if (lw(ctx, cast::only_special) != 0) required ^= 0x20000;
    sw(ctx, cast::excluded_mask, excluded);
    sw(ctx, cast::required_mask, required);
    charge(ctx, 32);
    if (ctx->r[a1] != 0) {
        set(ctx, a0, lw(ctx, mathw::list_5dc));
        set(ctx, a1, lw(ctx, arg_slot(ctx, f, 0)));
        charge(ctx, 4);
        CALL(segment_cast_object_list, 0x8007ddf4);
    }
    set(ctx, s6, cast::zones);
    for (;;) {
        sw(ctx, ctx->r[sp] + zone_slot, ctx->r[s6]);
        sw(ctx, ctx->r[sp] + zone_offset_slot, ctx->r[s6] - cast::zones);
        charge(ctx, 5);
        if (lw(ctx, ctx->r[s6] + cast::zone_in_use) != 0) zone_cast(ctx);
        set(ctx, s6, lw(ctx, ctx->r[sp] + zone_slot) + cast::zone_size);
        charge(ctx, 4);
        if (ctx->r[s6] == cast::zones_end) break;
        loop_edge(ctx);
    }
    set(ctx, a0, lw(ctx, arg_slot(ctx, f, 0)));
    charge(ctx, 3);
    CALL(segment_cast_finish, 0x8007e3ec);
    epilogue(ctx, f);
    charge(ctx, 12);
}

// a0 x a1 / a2 (unsigned) by a restoring division of the 64-bit product, one
// quotient bit a step: HI:LO = the product, t0 = t2 = 0, t1 = the last
// partial remainder, t3 = 1 when the last step did not subtract. A divisor of
// 0 gives 0xffffffff. 294 instructions and 2 more per 1 bit of the result.
void mul_div_unsigned(CpuContext* ctx) {
    multu(ctx, ctx->r[a0], ctx->r[a1]);
    set(ctx, t0, 32);
    set(ctx, t2, ctx->lo);
    set(ctx, t1, ctx->hi);
    charge(ctx, 4);
    const u32 d = ctx->r[a2];
    for (;;) {
        set(ctx, t1, (ctx->r[t1] << 1) | (ctx->r[t2] >> 31));
        set(ctx, v0, ctx->r[v0] << 1);
        set(ctx, t3, sltu(ctx->r[t1], d));
        if (ctx->r[t3] == 0) {
            set(ctx, v0, ctx->r[v0] | 1);
            set(ctx, t1, ctx->r[t1] - d);
            charge(ctx, 2);
        }
        set(ctx, t2, ctx->r[t2] << 1);
        set(ctx, t0, ctx->r[t0] - 1);
        charge(ctx, 9);
        if (ctx->r[t0] == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}
