// The world movie shown on a model in the level: choosing it, asking it to
// stop, starting it.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8002ee7c, movie_descriptor_load)
MIPS_FN(0x8002ef58, movie_screen_fail)
MIPS_FN(0x8002ef68, movie_screen_start)
