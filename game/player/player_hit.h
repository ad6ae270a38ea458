// The player's hits and death: its hit method (class entry 6), the start of
// its death with the death camera, and its removal mark.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005dd40, player_mark_removed)
MIPS_FN(0x8005ddf0, player_hit)
MIPS_FN(0x8005e708, player_kill)
MIPS_FN(0x8005e90c, player_death_camera)
