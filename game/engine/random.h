// The game's one shared pseudo-random generator: three words of RAM, so save
// states and replays reproduce its sequence.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006654c, random_seed)
MIPS_FN(0x80066570, random_next)
