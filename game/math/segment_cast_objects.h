// The second step of a full segment cast: the face-class masks from the flag
// words, the actor list 0x800ff5dc when asked, the cells of the two collision
// zones that the segment's x-z projection crosses (clipped to each zone and
// walked from the start), and the hit normal in world axes. Also the scaled
// product the clipping and the walk use.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007dd04, segment_cast_objects)
MIPS_FN(0x80085ba4, mul_div_unsigned)
