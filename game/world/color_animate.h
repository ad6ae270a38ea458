// A model set's colour animation: each entry of the set's colour animation
// block runs through a cycle of key colours, timed in ticks of the animation
// clock, and writes the colour between its current key and the next into one
// word of the set's colour table.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80080398, model_set_color_animate)
