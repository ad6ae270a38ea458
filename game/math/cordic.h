// The game's arctangent by twelve CORDIC steps in vectoring mode, from its
// table of the step angles atan(2^-i).
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008702c, cordic_rotate)
