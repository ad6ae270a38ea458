// The multi-part model effect: a light object whose model parts stand on a
// ring about a centre, with their sizes, textures and colours.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800290f4, model_parts_effect_destroy)
MIPS_FN(0x80029198, effect_parts_ring_place)
MIPS_FN(0x800293d8, effect_parts_colour_set)
