// The midpoint-facing camera mode: the heading turned so that the view looks
// from the eye toward the point midway between the pivot and the focus
// target (the pivot itself without one), by at most 55 steps short of that
// goal. The game enters the mode's wrapper by an address from its data.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80079b10, camera_mode_midpoint)
MIPS_FN(0x80079b34, camera_face_midpoint)
