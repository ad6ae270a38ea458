// The game's heap.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006b864, heap_alloc)
MIPS_FN(0x8006bc20, heap_free)
