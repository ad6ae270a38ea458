// Shoves of the player by other objects: straight away from an object, and
// sideways off a line-shaped object.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005e07c, player_push_away)
MIPS_FN(0x8005e154, player_push_sideways)
