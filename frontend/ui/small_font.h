// The 8 x 8 font of the characters 32 to 126 that stands in for a TrueType
// font when none is found: one byte a row, bit 7 the leftmost pixel.
#pragma once
#include "runtime/types.h"

extern const u8 small_font_rows[95][8];
