// The game's vertical-blank callback, which counts time, and the frame waits
// that poll its count.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80066458, vblank_callback)
MIPS_FN(0x800664e4, frame_wait)
MIPS_FN(0x80066518, frame_wait_plain)
