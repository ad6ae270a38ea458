// The game's integer square root: the GTE's leading-bit count brings the value
// to 12 significant bits, a table lookup gives their root and a shift puts it
// back in scale.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80085b54, isqrt_table)
