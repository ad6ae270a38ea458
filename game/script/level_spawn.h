// The objects a level holds from its start.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80065de8, level_spawn_initial)
