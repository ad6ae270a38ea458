// The world renderer's object passes of a segment cast: the cast stamp, the
// walks over a list and over a grid cell's array that cull and then test each
// object's model, the test of one model, the hit normal in world axes, and
// the nearest actor of a chain that a segment meets.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007bab0, cast_stamp_next)
MIPS_FN(0x8007bea0, segment_cast_object_list)
MIPS_FN(0x8007bf2c, segment_cast_object_array)
MIPS_FN(0x8007bfd4, segment_cast_finish)
MIPS_FN(0x8007c06c, segment_cast_model)
MIPS_FN(0x8007c398, segment_cast_spheres)
