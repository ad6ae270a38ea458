// Blasts: an explosion raised at a position, and the light object of a puff
// emitter that a command stream places.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001db68, puff_emitter_init)
MIPS_FN(0x8001e1b8, blast_spawn)
