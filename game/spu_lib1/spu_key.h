// Keying a set of voices on or off with one call, and the record of the
// voices keyed on and not keyed off since.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80096a8c, spu_key_on_off)
