// The camera's move of each update: the goal orientation turned away from
// walls that three segment casts from the pivot find, the current
// orientation a quarter of the way toward it, the eye placed around the pivot
// from the blend, and the turn toward a focus target.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80077748, camera_move)
