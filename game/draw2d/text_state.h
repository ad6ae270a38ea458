// Text state, font and text waves.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001a760, text_glow_image_init)
MIPS_FN(0x8001a858, text_wave_init)
MIPS_FN(0x8001a8e8, text_wave_update)
