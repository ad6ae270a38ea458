// The class init that builds this class's actor from its level entry.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800620b8, object31e4_init)
