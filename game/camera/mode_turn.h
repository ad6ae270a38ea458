// The turn-to-target camera mode: the heading turned toward the focus target
// by at most the turn limit per call, the distance and tilt growing with the
// target's distance from the pivot (up to a cap), or fixed without a target.
// The game enters the mode's wrapper by an address from its data.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007719c, camera_distance_tilt_set)
MIPS_FN(0x8007a4b4, camera_turn_to_target)
MIPS_FN(0x8007a5dc, camera_mode_turn_to_target)
