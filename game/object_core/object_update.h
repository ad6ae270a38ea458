// An awake actor's work of one update (animation, class entries 4 and 3 at
// its think period, the motion in between interpolated), and the model
// preparation of the actors that pose themselves.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006331c, object_model_prepare)
MIPS_FN(0x8006338c, object_update)
