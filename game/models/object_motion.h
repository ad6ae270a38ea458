// One step of an actor's physics: velocity from acceleration with damping and
// a dead zone, the move (tested against the world when the actor asks), and
// the turn by its angular velocity.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8003aac8, object_motion_step)
