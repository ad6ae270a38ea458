// A cleared object block from the game's heap.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800625ac, object_alloc_clear)
