// A ring wave: a light object made a ring of points around a centre that
// widens at a rate.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001ecfc, ring_wave_init)
