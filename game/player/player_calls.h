// What scripts ask of the player: a call of its weapon with a value, and its
// death.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005f62c, player_weapon_call)
MIPS_FN(0x8005e708, player_kill)
