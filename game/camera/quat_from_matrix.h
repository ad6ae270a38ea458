// The quaternion of a rotation matrix (3 x 3 signed halfwords, 4096 = 1.0,
// row-major): Shoemake's conversion, by the trace or by the largest diagonal
// element, in the sign convention of quat_to_matrix.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80076420, quat_from_matrix)
