// An actor's tint colour: set at once, faded in from neutral, or flashed and
// faded back to the tint that was in force; one step per update.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800626f8, object_tint_fade)
MIPS_FN(0x80062858, object_tint_step)
