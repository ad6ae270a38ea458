// The loaded level and its second heap area.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800653f4, heap_arena_release)
MIPS_FN(0x80063f20, level_free)
