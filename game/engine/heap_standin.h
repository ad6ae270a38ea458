// The stand-in heap's area and live blocks, for tests to set and inspect.
#pragma once
#include <map>

#include "runtime/types.h"

struct HeapStandin {
    u32 base = 0x80110000;
    u32 end = 0x801e0000;
    std::map<u32, u32> blocks;  // address -> size of each live block
};
extern HeapStandin heap_standin;
