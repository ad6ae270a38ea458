// The class init that builds this class's actor from its level entry.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80071cec, boss_3b64_init)
