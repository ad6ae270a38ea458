// Matrix routines in RAM that the renderer and the objects build transforms
// with: the rotation of an angle triple, identity, clear, copy, two
// transposes, column scaling, and the products of a GTE matrix with a matrix
// in RAM. A 3 x 3 part is nine signed halfwords, row by row (4096 = 1.0), or
// five little-endian words with m33 in the low half of the fifth.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800854d8, matrix_identity)
MIPS_FN(0x800854f4, render_rotate_vectors)
MIPS_FN(0x800855b4, render_color_rotate_vectors)
MIPS_FN(0x800858fc, render_mat_vec)
MIPS_FN(0x80085a08, matrix_scale_columns)
MIPS_FN(0x80085b04, matrix_transpose_elements)
MIPS_FN(0x80085be8, matrix_clear_rotation)
MIPS_FN(0x80085c04, matrix_copy_rotation)
MIPS_FN(0x80085c34, matrix_transpose)
