// The level effect a level entry places: a light object made a halo emitter.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001c8e8, halo_emitter_create)
