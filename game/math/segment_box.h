// Whether a segment can touch an axis-aligned box, in registers: the segment
// made canonical (every axis from its smaller to its larger coordinate) in
// s0-s5 with the flipped axes as bits of v1 and the extents in the GTE's
// rotation diagonal, a mesh block's box mirrored the same way in t0-t5, and a
// test by outer products that answers in t0. Also a 3 x 3 transposed in place.
// None of them uses the stack.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80084778, segment_order_load)
MIPS_FN(0x800847ac, segment_order)
MIPS_FN(0x80084814, box_load_mirrored)
MIPS_FN(0x800848d0, segment_box_test)
MIPS_FN(0x80085acc, matrix_transpose_in_place)
