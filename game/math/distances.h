// Distances between points in whole units: exact through the table square
// root in space or in the horizontal plane, the game's cheap estimate without
// a root, and the cosine of an angle built on the estimate.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006689c, distance_3d)
MIPS_FN(0x80066918, distance_xz)
MIPS_FN(0x8006696c, distance_approx)
MIPS_FN(0x80066a8c, angle_cos_approx)
