// The class init that builds this class's actor from its level entry.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005b3e0, enemy2870_init)
