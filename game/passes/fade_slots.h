// Fades of an actor's colour word run by a pool of 256 slots, one step per
// game update, from a colour back to neutral or from neutral to black.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001bac0, fade_slots_init)
MIPS_FN(0x8001bb14, fade_slot_release)
MIPS_FN(0x8001bb68, fade_slots_step)
MIPS_FN(0x8001bc58, fade_slot_take)
MIPS_FN(0x8001bcdc, fade_slot_start)
MIPS_FN(0x8001bdc4, fade_slot_start_dark)

namespace fade {

constexpr u32 pool = 0x800f2610;  // 256 slots of 24 bytes
constexpr u32 count = 256;
constexpr u32 slot_size = 24;
constexpr u32 used = 0x800ff1d4;       // newest used slot, 0 = none
constexpr u32 free_head = 0x800ff1d8;  // first free slot, 0 = pool exhausted

// A slot.
constexpr u32 colour = 0;     // u8 red, green, blue: the integer parts
constexpr u32 step = 4;       // s16 x 3: 8.8 steps of red, green, blue
constexpr u32 fraction = 10;  // u8 x 3
constexpr u32 left = 13;      // u8 steps left
constexpr u32 owner = 16;     // the actor
constexpr u32 next = 20;

// The owner's words.
constexpr u32 owner_flags = 0;  // u16; has_slot set while it holds a slot
constexpr u32 has_slot = 0x400;
constexpr u32 owner_colour = 32;

}  // namespace fade
