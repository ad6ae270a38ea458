// The player's transition checks driven by the input direction and the action
// button: each takes a0 = the player and returns v0 = 1 when it has put the
// player in another state, 0 when it changed nothing.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005ea1c, player_try_state_16)
MIPS_FN(0x8005ea80, player_try_state_32)
MIPS_FN(0x8005eaf0, player_try_state_512)
MIPS_FN(0x8005eb60, player_try_state_1024)
MIPS_FN(0x8005ed30, player_try_state_256)
