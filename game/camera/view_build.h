// The camera's result for drawing: the camera view record's eye and look-at
// point in whole units, each shifted by the view offset, and the view matrix
// of the current orientation translated to the eye.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80077680, camera_view_build)
