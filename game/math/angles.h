// Angles of 4,096 steps a turn with the game's sine table (4,096 entries of a
// sine and a cosine halfword, 4096 = 1.0, indexed by angle AND 0xfff): a
// vector of a given length along a pitch and a heading, turns about the
// vertical axis, and a rate-scaled step of two angles toward a target.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800665cc, vec3_rotate_y)
MIPS_FN(0x80066658, vec3_rotate_y_units)
MIPS_FN(0x800667cc, sine_scale)
MIPS_FN(0x80066cf0, angle_step3)
