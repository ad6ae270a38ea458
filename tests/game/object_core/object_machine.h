// A small machine for the object core: a small game heap low in RAM, two
// recording classes and actor blocks above the heap; routines are called by
// address with run() of the start-up machine.
#pragma once
#include <vector>

#include "game/object_core/actor_object.h"
#include "runtime/kit.h"
#include "tests/game/engine/heap_machine.h"
#include "tests/support/actor_objects.h"

namespace object_test {

namespace ao = actor_object;

// The heap: pool 0 from 0x80110000 (64 KB), pool 1 up to 0x80130000.
constexpr u32 heap_start = 0x80110000;
constexpr u32 heap_end = 0x80130000;

// Actor blocks (0x400 apart) and class records, above the heap.
constexpr u32 blocks = 0x80140000;
constexpr u32 class_a = 0x80180000;
constexpr u32 class_b = 0x80181000;
constexpr u32 sprite_class = 0x80182000;

inline u32 block(u32 i) { return blocks + 0x400 * i; }

inline CpuContext* object_machine() { return heap_test::heap_machine(heap_start, 0x10000, heap_end); }

inline s32 s16_at(u32 addr) { return s16(ram_read16(addr)); }
inline s32 s8_at(u32 addr) { return s8(ram_read8(addr)); }

}  // namespace object_test
