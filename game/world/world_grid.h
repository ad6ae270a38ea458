// The two world slots' grids of world objects.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007dc5c, world_grid_clear)
MIPS_FN(0x8007dcdc, world_grids_clear)
MIPS_FN(0x8007e41c, world_grid_build)
