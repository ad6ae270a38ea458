// The game's shared pseudo-random generator: three words of RAM, so save
// states and replays reproduce its sequence. The script library keeps a
// second generator of the same kind over three words of its own.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006654c, random_seed)
MIPS_FN(0x80066570, random_next)

namespace random_words {

// Seeding and one step of a generator whose three words start at `state`
// (the last output, then the two mixing words), as the game's code does them.
void seed(CpuContext* ctx, u32 state);
void next(CpuContext* ctx, u32 state);

}  // namespace random_words
