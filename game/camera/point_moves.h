// The camera's two steering points on their own: glides of the pivot and of
// the look-at point toward a given point over a number of updates (during
// which the point stops following its object), their stops, and the rail
// that holds the pivot on a segment.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80078178, camera_pivot_move)
MIPS_FN(0x8007823c, camera_pivot_move_stop)
MIPS_FN(0x80078244, camera_lookat_move)
MIPS_FN(0x80078308, camera_lookat_move_stop)
MIPS_FN(0x80078310, camera_rail_clamp)
MIPS_FN(0x800784d4, camera_rail_set)
MIPS_FN(0x80078514, camera_rail_clear)
