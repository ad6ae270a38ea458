// The player's airborne transition checks: the jump, the start of a fall and
// the landing with its fall damage. Each takes a0 = the player and returns
// v0 = 1 when it has changed the player's state.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005f00c, player_jump)
MIPS_FN(0x8005f124, player_fall_start)
MIPS_FN(0x8005f1b0, player_land)
