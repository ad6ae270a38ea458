// The world position of a point on a joint of an actor's current pose.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007cd74, object_part_point)
