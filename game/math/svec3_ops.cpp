#include "game/math/svec3_ops.h"

#include "game/math/angle_wrap.h"
#include "game/math/isqrt_table.h"
#include "game/math/vector_forms.h"

using namespace kit;
using namespace vector_forms;

FRAME(svec3_length, 40, ra, 32);
FRAME(svec3_angle_diff, 8);
FRAME(svec3_add, 8);
FRAME(svec3_sub, 8);
FRAME(svec3_scale, 8);
FRAME(svec3_scale_lhs, 8);
FRAME(svec3_div_scalar, 8);
FRAME(svec3_shift_right, 8);
FRAME(svec3_shift_left, 8);

namespace {

constexpr u32 cmd_sqr = 0x00a00428;  // SQR, no fraction shift, lm set
constexpr Operand vec = Operand::vector, word = Operand::scalar;

}  // namespace

// Each element AND 0xfff; v0 = the new y. 10 instructions.
void svec3_wrap(CpuContext* ctx) {
    const u32 v = ctx->r[a0];
    sh(ctx, v, lhu(ctx, v) & 0xfff);
    set(ctx, v0, lhu(ctx, v + 2) & 0xfff);
    sh(ctx, v + 2, ctx->r[v0]);
    sh(ctx, v + 4, lhu(ctx, v + 4) & 0xfff);
    charge(ctx, 10);
}

// Each element within -1..1 is cleared (0 is stored again); v0 = 1 when z
// was. 23 instructions, plus 1 per element cleared.
void svec3_zero_small(CpuContext* ctx) {
    const u32 v = ctx->r[a0];
    u32 cleared = 0, last = 0;
    for (u32 i = 0; i < 6; i += 2) {
        last = ((lhu(ctx, v + i) + 1) & 0xffff) < 3 ? 1 : 0;
        if (last) sh(ctx, v + i, 0);
        cleared += last;
    }
    set(ctx, v0, last);
    charge(ctx, 23 + cleared);
}

// The root of x^2 + y^2 + z^2 of the raw elements, squared by the GTE (the sum
// wraps at 32 bits and is taken unsigned by the root).
void svec3_length(CpuContext* ctx) {
    const u32 v = ctx->r[a0];
    prologue(ctx, svec3_length_frame);
    const u32 t = ctx->r[sp] + 16;
    for (u32 i = 0; i < 3; i++) sw(ctx, t + 4 * i, lh(ctx, v + 2 * i));
    for (u32 i = 0; i < 3; i++) lwc2(ctx, gte_ir1 + i, t + 4 * i);
    cop2(ctx, cmd_sqr);
    for (u32 i = 0; i < 3; i++) swc2(ctx, gte_mac1 + i, t + 4 * i);
    set(ctx, a0, lw(ctx, t) + lw(ctx, t + 4) + lw(ctx, t + 8));
    charge(ctx, 28);
    CALL(isqrt_table, 0x8006c720);
    epilogue(ctx, svec3_length_frame);
    charge(ctx, 3);
}

void svec3_add_to(CpuContext* ctx) { in_place<Half, vec, add>(ctx, 17); }
void svec3_sub_from(CpuContext* ctx) { in_place<Half, vec, sub>(ctx, 17); }
void svec3_mul_by(CpuContext* ctx) { in_place<Half, word, mul>(ctx, 20); }
void svec3_div_by(CpuContext* ctx) { in_place<Half, word, quo>(ctx, 22); }
void svec3_shift_right_by(CpuContext* ctx) { in_place<Half, word, shr>(ctx, 17); }
void svec3_shift_left_by(CpuContext* ctx) { in_place<Half, word, shl>(ctx, 17); }
void svec3_decay(CpuContext* ctx) { decay_by_bytes<Half>(ctx, 20); }
void svec3_equal(CpuContext* ctx) { compare<Half>(ctx, false); }
void svec3_differ(CpuContext* ctx) { compare<Half>(ctx, true); }

// a0[i] = a1[i] - a2[i] as a signed halfword, brought once toward -2048..2048
// by 4096. 54 instructions, plus for a correction upward 2, 1, 1 and downward
// 3, 3, 1 for x, y, z.
void svec3_angle_diff(CpuContext* ctx) {
    static constexpr u32 raised_cost[3] = {2, 1, 1}, lowered_cost[3] = {3, 3, 1};
    const u32 r = ctx->r[a0], x = ctx->r[a1], y = ctx->r[a2];
    set(ctx, v0, r);
    prologue(ctx, svec3_angle_diff_frame);
    const u32 t = ctx->r[sp];
    u32 cost = 54;
    for (u32 i = 0; i < 3; i++) {
        const s32 d = s16(lhu(ctx, x + 2 * i) - lhu(ctx, y + 2 * i));
        const s32 w = angle_wrap::once(d);
        cost += w > d ? raised_cost[i] : w < d ? lowered_cost[i] : 0;
        sh(ctx, t + 2 * i, u32(w));
    }
    Half::copy_out(ctx, t, r);
    epilogue(ctx, svec3_angle_diff_frame);
    charge(ctx, cost);
}

void svec3_add(CpuContext* ctx) { by_value<Half, vec, vec, add>(ctx, svec3_add_frame, 24); }
void svec3_sub(CpuContext* ctx) { by_value<Half, vec, vec, sub>(ctx, svec3_sub_frame, 24); }
void svec3_scale(CpuContext* ctx) { by_value<Half, vec, word, mul>(ctx, svec3_scale_frame, 28); }
void svec3_scale_lhs(CpuContext* ctx) { by_value<Half, word, vec, mul>(ctx, svec3_scale_lhs_frame, 28); }
void svec3_div_scalar(CpuContext* ctx) { by_value<Half, vec, word, quo>(ctx, svec3_div_scalar_frame, 30); }
void svec3_shift_right(CpuContext* ctx) { by_value<Half, vec, word, shr>(ctx, svec3_shift_right_frame, 24); }
void svec3_shift_left(CpuContext* ctx) { by_value<Half, vec, word, shl>(ctx, svec3_shift_left_frame, 24); }
