// The voice manager's once-per-tick step, which carries every staged voice
// change to the SPU, and the reset of all unreserved voices.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008f8bc, seq_voices_reset)
MIPS_FN(0x800905cc, seq_voices_tick)
