// The menus' data file, sprite frames and the loading bar.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001610c, menu_data_init)
MIPS_FN(0x80016560, loading_bar_step)
MIPS_FN(0x8006cda0, hud_frames_find)
