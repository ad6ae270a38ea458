// The sequencer library's reset: SPU registers from the game's defaults, the
// voice manager made silent, the work area cleared and the start values.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008e01c, seq_reset)
MIPS_FN(0x80090a5c, seq_voice_table_init)
