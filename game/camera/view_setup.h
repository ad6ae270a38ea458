// The view the camera moves toward: from the pivot, the distance, the tilt
// and the three view angles, the eye and look point of the goal view, the
// turned up vector and the goal orientation.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800793c8, camera_view_setup)
