// The script library's random generator and the signed angle difference.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800771f4, random2_seed)
MIPS_FN(0x80077218, random2_next)
MIPS_FN(0x80077274, angle_delta)
