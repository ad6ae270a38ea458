// The game's formatted output into a buffer.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008bfac, print_format)
