// Small routines of the player module other code calls: the model-point
// query with its arguments swapped, the countdown words with the actor flag
// bit 0x40 they switch.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005cdec, player_countdown_start)
MIPS_FN(0x8005ce04, player_countdown_clear)
MIPS_FN(0x8005ce14, player_countdown_step)
MIPS_FN(0x8005ce4c, player_countdown_active)
MIPS_FN(0x8005cee0, object_model_point_swapped)
MIPS_FN(0x8005f5c4, player_flag40_set)
