// Bringing the engine back to a known state before a new game, a new level or
// a restart: every actor destroyed, the transient effects gone, the sound
// reset, the random sequence started again.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007115c, object_list_destroy)
MIPS_FN(0x800711d0, objects_destroy_all)
MIPS_FN(0x80071288, game_reset)
