// The player's controller input: the direction and aim bytes and their angles.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005cb1c, player_read_directions)
