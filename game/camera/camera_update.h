// The camera object's per-frame method: the pivot and the look-at point
// follow their objects or glide, the moves over several updates advance, the
// distance, tilt and view offset come from the camera parameters, the
// followed object's rises lift the pivot and bend the tilt, the mode's
// routine runs, then the move with its wall checks, the aim, the shake and
// the view record. The free camera and the shake are steps of it.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007876c, camera_update)
MIPS_BODY(camera_update)
// The mode step's case labels: the view set-up, target tracking and near
// target tracking, each with an entry copy; the point where they rejoin.
#define camera_update_LABELS(X, Y) \
    X(camera_update, 0x800790a4)   \
    X(camera_update, 0x800790b8)   \
    X(camera_update, 0x800790d0)   \
    Y(camera_update, 0x800790e0)
