// The class init that builds this class's actor from its level entry.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80061dc8, object3224_init)
