// One step of an actor's own simple physics without any collision test.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8004b9a4, object_free_motion_step)
