// The script library's random generator.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800771f4, random2_seed)
