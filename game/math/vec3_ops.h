// The game's operators on Vec3 records (three signed words, 4096 = 1.0):
// in place against a vector, a scalar word or three count bytes, three-operand
// forms that build their result in a 16-byte frame below the stack pointer,
// comparisons, and the clearing of near-zero elements. Every operand comes by
// address; a routine that makes a vector returns a0 in v0.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006c05c, vec3_zero_small)
MIPS_FN(0x8006c0b8, vec3_add_to)
MIPS_FN(0x8006c0fc, vec3_sub_from)
MIPS_FN(0x8006c140, vec3_mul_by)
MIPS_FN(0x8006c190, vec3_div_by)
MIPS_FN(0x8006c1e8, vec3_shift_right_by)
MIPS_FN(0x8006c22c, vec3_shift_left_by)
MIPS_FN(0x8006c270, vec3_decay)
MIPS_FN(0x8006c2c0, vec3_equal)
MIPS_FN(0x8006c304, vec3_differ)
MIPS_FN(0x8006c34c, vec3_add)
MIPS_FN(0x8006c3ac, vec3_sub)
MIPS_FN(0x8006c40c, vec3_scale)
MIPS_FN(0x8006c47c, vec3_scale_lhs)
MIPS_FN(0x8006c4ec, vec3_div_scalar)
MIPS_FN(0x8006c564, vec3_shift_right)
MIPS_FN(0x8006c5c4, vec3_shift_left)
