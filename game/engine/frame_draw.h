// Drawing one game frame into the current frame record, in a fixed order of
// passes, with the actors' and one light-object list's positions smoothed
// across a frame that follows two game ticks.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800307f0, frame_draw)
