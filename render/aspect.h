// The aspect modes' ratios: 0 4:3, 1 16:9, 2 16:10, 3 stretch, 4 21:9, 5 32:9.
#pragma once
#include "runtime/types.h"

// Width over height of a mode; 0 for stretch (the window's own ratio) and for
// values outside 0..5.
float aspect_mode_ratio(s32 aspect);
