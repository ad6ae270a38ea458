// The call of the player's current weapon with a value.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005f62c, player_weapon_call)
