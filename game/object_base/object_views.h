// Whether an object and the player see each other: within a distance and two
// angle limits of the player's rotation, or of the object's.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8004d51c, object_in_player_view)
MIPS_FN(0x8004d590, player_in_object_view)
