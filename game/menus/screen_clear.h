// Clearing the displayed screen area.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80015ec8, screen_rect_clear)
