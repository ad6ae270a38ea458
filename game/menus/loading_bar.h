// The loading screen's start and end, and the HUD's lives display timer.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80016354, loading_bar_begin)
MIPS_FN(0x80016554, loading_bar_end)
MIPS_FN(0x8006cdc4, lives_display_show)
