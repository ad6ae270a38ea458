// One-field routines of an actor, entered by their addresses from the game's
// data: rotation z, a count kept between 0 and 15, a countdown, a class
// halfword, the animation speed and think window marks, and flag bits.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800624d8, object_rot_z_set)
MIPS_FN(0x800624e0, object_rot_z_get)
MIPS_FN(0x800624ec, object_count_get)
MIPS_FN(0x800624f8, object_count_dec)
MIPS_FN(0x80062514, object_count_inc)
MIPS_FN(0x8006253c, object_countdown_get)
MIPS_FN(0x80062548, object_countdown_set)
MIPS_FN(0x80062554, object_short604_get)
MIPS_FN(0x80063950, object_anim_speed_set)
MIPS_FN(0x80063958, object_anim_mark_before)
MIPS_FN(0x80063970, object_anim_mark_after)
MIPS_FN(0x800639b4, object_list_flag10_set)
MIPS_FN(0x800639c8, object_list_flag10_clear)
MIPS_FN(0x800639e8, object_flag40_clear)
MIPS_FN(0x800639fc, object_flag40_set)
MIPS_FN(0x80063a10, object_flag1_clear)
MIPS_FN(0x80063a24, object_flag1_set)

namespace object_fields {

constexpr u32 rot_z = 20;         // s16
constexpr u32 count = 532;        // word, kept between 0 and 15
constexpr u32 count_limit = 15;
constexpr u32 countdown = 574;    // u16
constexpr u32 countdown_start = 576;  // u16
constexpr u32 short604 = 604;     // s16, the class's own

}  // namespace object_fields
