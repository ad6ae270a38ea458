// The graphics-system set-up that the game's initialisation calls once: GPU
// reset, the module's own drawing and display environments made current, the
// GTE started with a zero far colour and screen offset, and the view.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008b04c, gfx_system_init)
MIPS_FN(0x8008b0c0, gfx_environments_init)
MIPS_FN(0x8008b1dc, gfx_system_reinit)
MIPS_FN(0x8008be0c, gfx_gte_init)
