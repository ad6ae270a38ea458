// A straight 3-D segment (a beam, a trail, a line effect) prepared for
// drawing: both ends projected with the camera loaded in the GTE and, when
// the projections do not make a drawable primitive, the segment clipped in
// camera space against the clip planes of the game's table and its clipped
// part projected.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800850a4, segment_project_clip)
