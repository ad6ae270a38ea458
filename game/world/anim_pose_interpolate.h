// Key-frame interpolation of a model's pose into the shared pose buffer.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007cf38, anim_pose_interpolate)
