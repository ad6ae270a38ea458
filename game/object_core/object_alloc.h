// Actor blocks: taken cleared from the game's heap, and given back.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800625ac, object_alloc_clear)
MIPS_FN(0x80062608, object_release)
