// The point on a cable object's line nearest a given point, when that point is
// within the cable's reach on its facing side.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80019318, cable_snap)
