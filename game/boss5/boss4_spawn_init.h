// The class init that builds this class's actor from its level entry.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800408a0, boss4_spawn_init)
