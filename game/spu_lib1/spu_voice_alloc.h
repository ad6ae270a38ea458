// Voices for the game's sound effects: the sequencer's busy word taken and
// released around the set-up, and the choice of voices (free ones first,
// otherwise by priority, envelope level and age) in the sequencer's voice slots.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009426c, spu_voices_alloc)
MIPS_FN(0x80094544, spu_busy_take)
MIPS_FN(0x80094570, spu_busy_release)
