// The level run: one pass per drawn frame (two update calls, the drawing, the
// waits for the display and the flip, catch-up updates after a slow pass)
// until the run exit word is set, and the game update, which ticks on every
// second call.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8002ff90, game_update)
MIPS_FN(0x80030ad4, game_frame)
