// The game's operators on ShortVec3 records (three signed halfwords, also used
// as angle triples of 4,096 steps a turn), the twins of the Vec3 operators:
// every result is the low halfword of the 32-bit computation on sign-extended
// elements. By-value forms build their result in an 8-byte frame below the
// stack pointer and copy it out as an unaligned word and a halfword.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006c624, svec3_wrap)
MIPS_FN(0x8006c64c, svec3_zero_small)
MIPS_FN(0x8006c6b4, svec3_length)
MIPS_FN(0x8006c730, svec3_add_to)
MIPS_FN(0x8006c774, svec3_sub_from)
MIPS_FN(0x8006c7b8, svec3_mul_by)
MIPS_FN(0x8006c808, svec3_div_by)
MIPS_FN(0x8006c860, svec3_shift_right_by)
MIPS_FN(0x8006c8a4, svec3_shift_left_by)
MIPS_FN(0x8006c8e8, svec3_decay)
MIPS_FN(0x8006c938, svec3_equal)
MIPS_FN(0x8006c97c, svec3_differ)
MIPS_FN(0x8006c9c4, svec3_angle_diff)
MIPS_FN(0x8006cac8, svec3_add)
MIPS_FN(0x8006cb28, svec3_sub)
MIPS_FN(0x8006cb88, svec3_scale)
MIPS_FN(0x8006cbf8, svec3_scale_lhs)
MIPS_FN(0x8006cc68, svec3_div_scalar)
MIPS_FN(0x8006cce0, svec3_shift_right)
MIPS_FN(0x8006cd40, svec3_shift_left)
