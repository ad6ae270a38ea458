// The particle emitter's settings and the particles built from them.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80034f9c, particle_emitter_direction_set)
MIPS_FN(0x80034fc4, particle_emitter_spread_set)
MIPS_FN(0x800350e8, particle_emitter_size_set)
MIPS_FN(0x800350fc, particle_emitter_rgb_set)
MIPS_FN(0x80035110, particle_emitter_rgb2_set)
MIPS_FN(0x80035124, particle_spawn)
