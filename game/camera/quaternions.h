// The camera's quaternion routines: the Hamilton product, the quaternions of
// a turn about one axis and of a turn given as a rotation vector, and the
// rotation matrix of a quaternion. 4096 = 1.0 throughout; products keep their
// low 32 bits and sums are shifted right (arithmetically) when finished.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80075f80, quat_mul)
MIPS_FN(0x80076168, quat_from_rotation_vector)
MIPS_FN(0x80076274, quat_from_angle_x)
MIPS_FN(0x800762a8, quat_from_angle_y)
MIPS_FN(0x800762dc, quat_from_angle_z)
MIPS_FN(0x80076310, quat_to_matrix)
