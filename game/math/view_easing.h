// A view test toward another object, the arccosine by a binary search of the
// sine table's cosines, and two easings by the square of the sine of an angle.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800675c8, vec3_sine_ease)
MIPS_FN(0x800676cc, sine_ease)
MIPS_FN(0x8006782c, angle_to_point_diff)
MIPS_FN(0x80067930, angle_acos)
