// Per-voice workers of the voice manager: one voice's pitch bent from its
// tone's bend ranges, every voice of a sequence released, one voice freed
// without a key-off.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80091f6c, seq_voice_clear)
MIPS_FN(0x8009254c, seq_voice_bend)
MIPS_FN(0x80092ea4, seq_voices_key_off)
