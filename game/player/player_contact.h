// The player's answers to its surroundings: a voice line with healing, the
// lights of its model and the light colour of the ground it stands on.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005ce70, player_voice_line)
MIPS_FN(0x8005cf0c, player_light_setup)
MIPS_FN(0x8005d20c, player_ground_colour)
