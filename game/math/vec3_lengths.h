// Lengths and unit vectors of Vec3 records, in whole units: the elements cut to
// whole units are squared by the GTE (in its 16-bit IR registers, so elements
// beyond 32767 whole units wrap) and the sum goes to the table square root.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006bf04, vec3_length)
MIPS_FN(0x8006bf8c, vec3_length_sq)
MIPS_FN(0x8006bffc, vec3_normalize_in_place)
MIPS_FN(0x800666dc, vec3_normalize)
