// The spawned actor: the base class of the level's actors with a command
// stream (built on the character layer), and the difficulty scale.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8004b800, spawned_actor_ctor)
MIPS_FN(0x8004b868, spawned_actor_dtor)
MIPS_FN(0x8004b914, difficulty_scale)
