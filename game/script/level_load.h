// The loaded level and the heap's reserved area for the world sets' files.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800653b8, heap_arena_create)
MIPS_FN(0x800653f4, heap_arena_release)
MIPS_FN(0x80063f20, level_free)

namespace level {

constexpr u32 arena_block = 0x800ff63c;  // the reserved area's heap block; 0 for none

}  // namespace level
