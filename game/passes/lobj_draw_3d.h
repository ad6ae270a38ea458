// The light-object 3-D draw pass: once per drawn frame the GTE is set up for
// the camera and the light-object lists are written into the current frame
// record's primitive buffer and ordering table, one section per list.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8003736c, lobj_draw_3d)
