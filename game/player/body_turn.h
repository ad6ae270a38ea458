// The turn of the player's body to a new yaw, with the torso either set at
// once or counter-rotated and then eased toward its target.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80061a78, body_turn)
