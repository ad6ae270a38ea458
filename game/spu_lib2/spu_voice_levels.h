// A voice's volume registers and current envelope level read back.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80097a9c, spu_voice_volume_get)
MIPS_FN(0x80097afc, spu_voice_envelope_get)
