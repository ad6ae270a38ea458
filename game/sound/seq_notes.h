// A note turned into sounding voices and taken away again, inside a sequence
// or outside any (the direct-note entries, reached only by address).
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80090dac, seq_note_on)
MIPS_FN(0x80091308, seq_note_off)
MIPS_FN(0x80091470, seq_direct_note_on)
MIPS_FN(0x8009155c, seq_direct_note_off)
