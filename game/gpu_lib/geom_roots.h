// The geometry library's roots: integer square root, the parts of an
// inverse square root, unit vectors of 32-bit and 16-bit vectors, and a
// rotation matrix built from two vectors. The GTE's leading-bit count splits
// a value into a mantissa of 64..255 and a shift; game tables give the roots
// of the mantissa.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008718c, geom_sqrt)
MIPS_FN(0x8008721c, geom_inv_sqrt_parts)
MIPS_FN(0x800872bc, geom_normalize)
MIPS_FN(0x800872ec, geom_normalize_short)
MIPS_FN(0x8008731c, geom_normalize_core)
MIPS_FN(0x800873dc, geom_look_matrix)
