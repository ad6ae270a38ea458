// The preparation of a segment cast: a SegmentCast record whose start and end
// the caller filled in gets its results cleared, its length, the rotation
// from world axes into the segment's frame (where the segment runs along +z
// from the origin), its bounding box and a new cast stamp; the rotation is
// left in the GTE as RT.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007bb24, world_segment_cast)
