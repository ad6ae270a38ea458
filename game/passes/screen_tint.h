// The screen tint: a colour faded in over a number of frames.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001be78, screen_tint_start)
