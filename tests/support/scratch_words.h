// Words of the scratchpad read and written directly, around the bus, for
// tests that lay out or check the game's work words there.
#pragma once
#include <cstring>

#include "runtime/memory.h"

inline void scratch_write32(u32 addr, u32 v) { std::memcpy(scratchpad + (addr & scratch_mask), &v, 4); }
inline u32 scratch_read32(u32 addr) {
    u32 v;
    std::memcpy(&v, scratchpad + (addr & scratch_mask), 4);
    return v;
}
