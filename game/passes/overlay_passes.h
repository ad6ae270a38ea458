// The drawing passes over the game picture: the overlay screens, the timed
// texts and the overlay primitives.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80016884, overlay_screens_draw)
MIPS_FN(0x8001b8bc, overlay_text_pass)
MIPS_FN(0x8001c004, overlay_prim_pass)
