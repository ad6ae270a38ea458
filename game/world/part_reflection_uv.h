// Reflection-map texture coordinates of a part's vertices: the vector from
// each vertex to the eye reflected about its normal, projected, and turned
// into a texel of a 64 x 64 area of the scene image.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80081458, part_reflection_uv)
