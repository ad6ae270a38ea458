// Draw distance, fog and the world renderer's tables.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007d76c, draw_distance)
MIPS_FN(0x8007d8c0, draw_distance_setup)
MIPS_FN(0x8007dcdc, world_grids_clear)
