// Video-memory areas and palettes.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80068404, vram_areas_init)
MIPS_FN(0x80069320, clut_areas_init)
MIPS_FN(0x800691b8, vram_areas_reset)
