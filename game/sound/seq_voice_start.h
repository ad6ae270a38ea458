// A voice prepared for its key-on: the common preparation (sample address,
// envelope, silence ring), the start of a noise tone, and the start of one
// tone on a voice the caller names, outside any sequence.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008fcec, seq_voice_start_direct)
MIPS_FN(0x800903dc, seq_voice_prepare)
MIPS_FN(0x800919ec, seq_voice_noise_start)
