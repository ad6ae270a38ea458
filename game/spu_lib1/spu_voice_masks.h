// The 24-bit voice masks that the SPU keeps in register pairs (noise on,
// reverb on), set, cleared or replaced; and the noise generator's clock.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800959dc, spu_noise_voices_set)
MIPS_FN(0x80095a0c, spu_voice_mask_update)
MIPS_FN(0x80095ccc, spu_noise_clock_set)
MIPS_FN(0x800968ac, spu_reverb_voices_set)
