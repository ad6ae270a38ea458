// A point on a part of an object's animated model in world units, and the
// three rotation angles of a matrix. Reached by address only.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007d58c, model_part_point_world)
MIPS_FN(0x8007d6c0, matrix_to_angles)
