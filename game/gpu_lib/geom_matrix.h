// The geometry library's matrix products on the GTE (which keeps the left
// matrix loaded afterwards), a matrix applied to a 16-bit or a 32-bit
// vector, and the transpose.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800874cc, geom_matrix_mul)
MIPS_FN(0x800875dc, geom_apply_matrix_long)
MIPS_FN(0x8008773c, geom_matrix_mul_self)
MIPS_FN(0x8008784c, geom_apply_matrix_short)
MIPS_FN(0x800879fc, geom_matrix_transpose)
