// The positions the frame drawing smooths: over an actor list (the player's
// extra vector too when the list is the player's), and over the light-object
// list 0x800ff444 with its four vector pairs. A blended frame draws each
// vector a quarter of the way back towards its slot, (slot >> 2) +
// 3 x (vector >> 2), keeping the true vector in the slot until the restore.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80030168, pos_blend)
MIPS_FN(0x8003032c, pos_record)
MIPS_FN(0x80030390, pos_restore)
MIPS_FN(0x800303f4, lobj_pos_blend)
MIPS_FN(0x800306d8, lobj_pos_record)
MIPS_FN(0x80030764, lobj_pos_restore)

namespace smoothing {
// Actors (linked at +28).
constexpr u32 actor_next = 28;
constexpr u32 position = 4;
constexpr u32 position_slot = 240;
constexpr u32 player_extra = 184;
constexpr u32 player_extra_slot = 588;
// Light objects (linked at +4): four vectors and their slots.
constexpr u32 lobj_next = 4;
constexpr u32 lobj_pairs[4][2] = {{24, 12}, {72, 108}, {84, 120}, {96, 132}};
}  // namespace smoothing
