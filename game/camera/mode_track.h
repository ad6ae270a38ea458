// The two camera modes of a fight against the focus target: the view aimed
// at the target, the heading turned toward it in limited steps, the tilt set
// and the distance taken from the bearings (target tracking) or eased toward
// 1700 (near target tracking). Without a focus target the view is aimed at
// the followed object and nothing else changes.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80079dc8, camera_track_target)
MIPS_FN(0x8007a1a8, camera_track_target_near)
