#include "game/math/world_segment_cast.h"

#include "game/gpu_lib/geom_matrix.h"
#include "game/gpu_lib/geom_setters.h"
#include "game/math/cast_words.h"
#include "game/math/isqrt_table.h"
#include "game/world/segment_cast.h"

using namespace kit;

FRAME(world_segment_cast, 56, s0, 24, s1, 28, s2, 32, s3, 36, s4, 40, s5, 44, s6, 48, ra, 52);

namespace {

// n = the GTE's count of leading bits equal to the sign of `value`, through
// LZCS and a store of LZCR at sp+16 read back into `into`.
void leading_count(CpuContext* ctx, Reg value, Reg into) {
    mtc2(ctx, value, gte_lzcs);
    swc2(ctx, gte_lzcr, ctx->r[sp] + 16);
    set(ctx, into, lw(ctx, ctx->r[sp] + 16));
}

void rows_store(CpuContext* ctx, u32 at, const u32 (&e)[9]) {
    for (u32 k = 0; k < 9; k++) sh(ctx, at + 2 * k, e[k]);
}

}  // namespace

// a0 = SegmentCast with start and end set. v0 = the new cast stamp. The
// deltas in whole units are kept as their low 16 bits: with a horizontal
// extent the rotation is pitch x yaw from two table square roots (the length
// is the second's); without one it is a fixed exchange of axes, straight up
// or (with the straight-down byte set) down.
void world_segment_cast(CpuContext* ctx) {
    const Frame& f = world_segment_cast_frame;
    prologue(ctx, f);
    move(ctx, s0, a0);
    const u32 r = ctx->r[s0];
    sw(ctx, r + cast::nearest, 0x7fffffff);
    sw(ctx, r + cast::hit_object, 0);
    sw(ctx, r + cast::hit_depth, 0xffffffff);
    sb(ctx, r + cast::report_special, 0);
    sb(ctx, r + cast::straight_down, 0);
    for (u32 k = 0; k < 3; k++)
        sh(ctx, cast::deltas + 2 * k, sra(lw(ctx, r + cast::end + 4 * k) - lw(ctx, r + cast::start + 4 * k), 12));
    set(ctx, s1, lh(ctx, cast::deltas));      // dx
    set(ctx, s2, lh(ctx, cast::deltas + 4));  // dz
    set(ctx, s3, ctx->r[s1] * ctx->r[s1] + ctx->r[s2] * ctx->r[s2]);
    charge(ctx, 36);
    if (ctx->r[s3] != 0) {
        // Horizontal length v = sqrt(h2) x 2^k, then the unit (nx, nz).
        leading_count(ctx, s3, t0);
        set(ctx, s4, sra(ctx->r[t0] - 1, 1));
        set(ctx, a0, sll(ctx->r[s3], (ctx->r[t0] - 1) & 30));
        charge(ctx, 22);
        CALL(isqrt_table, 0x8007bc0c);
        move(ctx, s5, v0);
        div(ctx, sll(ctx->r[s1], ctx->r[s4] + 12), ctx->r[s5]);
        set(ctx, t1, ctx->lo);  // nx
        div(ctx, sll(ctx->r[s2], ctx->r[s4] + 12), ctx->r[s5]);
        set(ctx, t2, ctx->lo);  // nz
        sh(ctx, cast::pitch_sin, ctx->r[t1]);
        sh(ctx, cast::pitch_cos, ctx->r[t2]);
        const u32 nx = sext16(ctx->r[t1]), nz = sext16(ctx->r[t2]);
        rows_store(ctx, cast::yaw_matrix, {nz, 0, 0 - nx, 0, 4096, 0, nx, 0, nz});
        // Full length w = sqrt(h2 + dy^2) x 2^k'.
        const u32 dy = lh(ctx, cast::deltas + 2);
        set(ctx, s6, ctx->r[s3] + dy * dy);
        leading_count(ctx, s6, t0);
        set(ctx, s6, sra(ctx->r[t0] - 1, 1));  // k'
        set(ctx, a0, sll(ctx->r[s3] + dy * dy, (ctx->r[t0] - 1) & 30));
        charge(ctx, 50);
        CALL(isqrt_table, 0x8007bcd4);
        const u32 w = ctx->r[v0];
        div(ctx, ctx->r[s5] << 12, sll(w, ctx->r[s4] - ctx->r[s6]));
        set(ctx, t1, ctx->lo);  // c
        sw(ctx, r + cast::length, sra(w, ctx->r[s6]));
        div(ctx, sll(lh(ctx, cast::deltas + 2), ctx->r[s6] + 12), w);
        set(ctx, t2, ctx->lo);  // s
        sh(ctx, cast::pitch_cos, ctx->r[t1]);
        sh(ctx, cast::pitch_sin, ctx->r[t2]);
        const u32 c = sext16(ctx->r[t1]), s = sext16(ctx->r[t2]);
        rows_store(ctx, r + cast::rotation, {4096, 0, 0, 0, c, 0 - s, 0, s, c});
        set(ctx, a0, r + cast::rotation);
        set(ctx, a1, cast::yaw_matrix);
        charge(ctx, 28);
        CALL(geom_matrix_mul_self, 0x8007bd44);
    } else {
        const u32 dy = lh(ctx, cast::deltas + 2);
        if (s32(dy) < 0) {
            sh(ctx, cast::pitch_sin, u32(-4096));
            sw(ctx, r + cast::length, 0 - dy);
            charge(ctx, 8);
        } else {
            sh(ctx, cast::pitch_sin, 4096);
            sw(ctx, r + cast::length, dy);
            sb(ctx, r + cast::straight_down, 1);
            charge(ctx, 8);
        }
        const u32 t = lh(ctx, cast::pitch_sin);
        rows_store(ctx, r + cast::rotation, {4096, 0, 0, 0, 0, 0 - t, 0, t, 0});
        charge(ctx, 13);
    }
    set(ctx, a0, r + cast::rotation);
    charge(ctx, 2);
    CALL(geom_set_rotation, 0x8007bdb8);
    sw(ctx, cast::start_pointer, r);
    sw(ctx, cast::end_pointer, r + cast::end);
    for (u32 k = 0; k < 3; k++) {
        const u32 from = lw(ctx, cast::start_pointer) + 4 * k, to = lw(ctx, cast::end_pointer) + 4 * k;
        const u32 a = lw(ctx, from), b = lw(ctx, to);
        const bool ordered = s32(a) < s32(b);
        sw(ctx, r + cast::box_min + 4 * k, ordered ? a : b);
        sw(ctx, r + cast::box_max + 4 * k, ordered ? b : a);
    }
    charge(ctx, 45);
    CALL(cast_stamp_next, 0x8007be6c);
    set(ctx, v0, lhu(ctx, cast::stamp_counter));
    sh(ctx, r + cast::stamp, ctx->r[v0]);
    epilogue(ctx, f);
    charge(ctx, 14);
}
