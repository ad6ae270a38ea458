// A hit on a world object, as the weapons make it.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001e740, world_object_hit)
