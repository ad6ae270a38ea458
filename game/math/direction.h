// The pitch and heading from one point toward another, and the horizontal
// distance between them: the inverse of sine_scale, by the CORDIC arctangent
// of the whole-unit differences' ratios.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80066b8c, direction_angles)
