// Colour darkening of light objects: each of a colour word's three colour
// bytes lowered by an amount, stopping at 0, the top byte kept.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80032d3c, rgb_darken)
