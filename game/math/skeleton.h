// An object's skeleton: its pose buffer and joint states on the heap with
// every joint linked to its parent, and the interpolated frame of a
// key-framed animation in the shared pose buffer.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007cac8, object_skeleton_init)
MIPS_FN(0x8007cecc, object_pose_interpolate)
