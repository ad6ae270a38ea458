// Up to three parallel lights of the graphics-system set-up: a light's
// reversed unit direction is a row of the light matrix, its colour a column
// of the light-colour matrix, which is loaded into the GTE.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008b89c, gfx_set_flat_light)
MIPS_FN(0x8008bd54, gfx_set_light_colors)
MIPS_FN(0x8008bdb8, gfx_get_light_colors)
