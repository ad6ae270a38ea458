// The tones of the current program that sound for a note's key, and the
// choice of a voice for one tone: a free voice, else the least important
// sounding one.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009159c, seq_voice_choose)
MIPS_FN(0x80092f5c, seq_tones_for_key)
