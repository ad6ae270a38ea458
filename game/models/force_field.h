// Force fields: 40-byte records on one list that push the actors of one or
// two actor lists. The host's 60 Hz simulation reads the class word, the link,
// the mode and the strength, so the layout is fixed.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8003a154, force_field_init)
MIPS_FN(0x8003a188, force_field_destroy)
MIPS_FN(0x8003a214, force_field_set_origin)
MIPS_FN(0x8003a21c, force_field_set_strength)
MIPS_FN(0x8003a228, force_field_set_direction)
MIPS_FN(0x8003a274, force_field_set_radius)
MIPS_FN(0x8003a9ec, force_field_base_destroy)

namespace force_field {
constexpr u32 class_word = 0;    // field_class while live, base_class after its destructor
constexpr u32 link = 4;          // the next field, 0 ends the list
constexpr u32 mode = 8;          // u8: 0 and 3 beam, 1 front, 2 sphere
constexpr u32 range_shift = 9;   // u8: the range is 1 << k whole units
constexpr u32 strength = 10;     // s16, 0 pushes nothing
constexpr u32 radius_sq = 12;    // u32, whole units squared
constexpr u32 origin = 16;       // the address of the origin Vec3
constexpr u32 direction = 20;    // ShortVec3, 4096 = 1.0
constexpr u32 list1 = 28;        // the address of an actor list's head word, 0 = none
constexpr u32 list2 = 32;
constexpr u32 excluded = 36;     // the actor never pushed
constexpr u32 size = 40;

constexpr u32 field_class = 0x800a1dd0;
constexpr u32 base_class = 0x800a1de0;
constexpr u32 list_head = 0x800ff470;
}  // namespace force_field
