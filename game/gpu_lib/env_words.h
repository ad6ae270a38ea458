// Builders of the GP0 state words E1-E5 that drawing-environment packets and
// state-change primitives hold.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80089688, draw_mode_word)
MIPS_FN(0x800896a8, draw_area_tl_word)
MIPS_FN(0x80089740, draw_area_br_word)
MIPS_FN(0x800897d8, draw_offset_word)
MIPS_FN(0x800897f4, tex_window_word)
