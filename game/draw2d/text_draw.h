// Text through the game's character table: the colour, scale and mode of the
// next strings, a string's width and a string drawn at a screen position.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001a7b0, text_set_mode)
MIPS_FN(0x8001a7bc, text_set_scale)
MIPS_FN(0x8001a7d4, text_set_color)
MIPS_FN(0x8001a97c, text_width)
MIPS_FN(0x8001aa28, draw_string)
