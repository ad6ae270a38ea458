// The HUD with the menus drawn over it, and the information overlay.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006cdd4, info_overlay_draw)
MIPS_FN(0x8006d91c, hud_draw)
