#include "game/math/vec3_ops.h"

#include "game/math/vector_forms.h"

using namespace kit;
using namespace vector_forms;

FRAME(vec3_add, 16);
FRAME(vec3_sub, 16);
FRAME(vec3_scale, 16);
FRAME(vec3_scale_lhs, 16);
FRAME(vec3_div_scalar, 16);
FRAME(vec3_shift_right, 16);
FRAME(vec3_shift_left, 16);

namespace {
constexpr Operand vec = Operand::vector, word = Operand::scalar;
}

// Each element within -2048..2048 is cleared (one store each); v0 = 1 when z
// was. 20 instructions, plus 1 per element cleared.
void vec3_zero_small(CpuContext* ctx) {
    const u32 v = ctx->r[a0];
    u32 cleared = 0, last = 0;
    for (u32 i = 0; i < 12; i += 4) {
        last = lw(ctx, v + i) + 2048 <= 4096 ? 1 : 0;
        if (last) sw(ctx, v + i, 0);
        cleared += last;
    }
    set(ctx, v0, last);
    charge(ctx, 20 + cleared);
}

void vec3_add_to(CpuContext* ctx) { in_place<Word, vec, add>(ctx, 17); }
void vec3_sub_from(CpuContext* ctx) { in_place<Word, vec, sub>(ctx, 17); }
void vec3_mul_by(CpuContext* ctx) { in_place<Word, word, mul>(ctx, 20); }
void vec3_div_by(CpuContext* ctx) { in_place<Word, word, quo>(ctx, 22); }
void vec3_shift_right_by(CpuContext* ctx) { in_place<Word, word, shr>(ctx, 17); }
void vec3_shift_left_by(CpuContext* ctx) { in_place<Word, word, shl>(ctx, 17); }
void vec3_decay(CpuContext* ctx) { decay_by_bytes<Word>(ctx, 20); }
void vec3_equal(CpuContext* ctx) { compare<Word>(ctx, false); }
void vec3_differ(CpuContext* ctx) { compare<Word>(ctx, true); }
void vec3_add(CpuContext* ctx) { by_value<Word, vec, vec, add>(ctx, vec3_add_frame, 24); }
void vec3_sub(CpuContext* ctx) { by_value<Word, vec, vec, sub>(ctx, vec3_sub_frame, 24); }
void vec3_scale(CpuContext* ctx) { by_value<Word, vec, word, mul>(ctx, vec3_scale_frame, 28); }
void vec3_scale_lhs(CpuContext* ctx) { by_value<Word, word, vec, mul>(ctx, vec3_scale_lhs_frame, 28); }
void vec3_div_scalar(CpuContext* ctx) { by_value<Word, vec, word, quo>(ctx, vec3_div_scalar_frame, 30); }
void vec3_shift_right(CpuContext* ctx) { by_value<Word, vec, word, shr>(ctx, vec3_shift_right_frame, 24); }
void vec3_shift_left(CpuContext* ctx) { by_value<Word, vec, word, shl>(ctx, vec3_shift_left_frame, 24); }
