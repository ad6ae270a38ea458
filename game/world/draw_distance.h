// Draw distance and fog: the near depth, the fog start and its power-of-two
// shift, the drawing limit and the object depth limit, and the view-corner
// vector that scales the drawing limit to the object depth limit.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007d76c, draw_distance)
MIPS_FN(0x8007d8c0, draw_distance_setup)
