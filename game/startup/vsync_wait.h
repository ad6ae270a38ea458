// The vertical-blank wait that the game's libraries use for pacing and for
// time-outs.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008632c, vsync_wait)
MIPS_FN(0x800864a4, vsync_wait_until)
