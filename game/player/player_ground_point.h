// The point on the ground below the player, with the ground's normal and a
// valid byte, that the player's model drawing uses.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005f470, player_ground_point_update)
