// The geometry library's two-argument arctangent, from the game's table of
// 1025 angles of the ratios 0..1 in 1024 steps.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80087a3c, geom_atan2)
