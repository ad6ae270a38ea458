// The HUD text list.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006a834, hud_font_init)
MIPS_FN(0x8006a868, hud_text_reset)
MIPS_FN(0x8006aab8, hud_text_draw)
