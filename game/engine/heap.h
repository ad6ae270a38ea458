// The game's heap: two first-fit pools with coalescing free lists, a stock of
// 100 small records and a second area with one block at each end. Every block
// has an 8-byte header {stamp, size << 4 | kind} in front of its payload, so a
// checked reference can tell whether its block is still the same allocation.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006b484, heap_fatal_stop)
MIPS_FN(0x8006b4b4, heap_free_insert)
MIPS_FN(0x8006b5fc, heap_init)
MIPS_FN(0x8006b70c, heap_arena_bounds_set)
MIPS_FN(0x8006b71c, heap_arena_gap)
MIPS_FN(0x8006b864, heap_alloc)
MIPS_FN(0x8006bc20, heap_free)
MIPS_FN(0x8006bd14, heap_shrink)
MIPS_FN(0x8006be38, heap_ref_set)
MIPS_FN(0x8006bebc, heap_ref_get)
MIPS_FN(0x8006bef8, heap_block_size)
