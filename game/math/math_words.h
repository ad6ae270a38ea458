// Game data and RAM words that the maths and utility routines read where the
// game keeps them: its sine, square-root and arctangent-step tables, the area
// damage table and the object lists these routines walk.
#pragma once
#include "runtime/types.h"

namespace mathw {

// 4,096 entries of 4 bytes for the angles 0..4095: the sine as a signed
// halfword at +0 and the cosine at +2, 4096 = 1.0.
constexpr u32 sine_table = 0x800f863c;
// Unsigned halfwords: entry i is the square root of i x 2^20 (1024..4095 used).
constexpr u32 sqrt_table = 0x800f5130;
// The high half of the square-root table's address, kept in a register.
constexpr u32 sqrt_table_base = 0x800f0000;
// Twelve signed words: step i is the angle whose tangent is 2^-i.
constexpr u32 cordic_steps = 0x800f82dc;

// The area damage table: three slots in five parallel arrays, and the count
// of slots in use.
constexpr u32 area_position = 0x800a724c;  // Vec3 per slot
constexpr u32 area_word = 0x800a7270;
constexpr u32 area_radius = 0x800a727c;
constexpr u32 area_damage = 0x800a7288;
constexpr u32 area_priority = 0x800a7294;
constexpr u32 area_slots = 3;
constexpr u32 area_count = 0x800ff648;  // gp + 1932
// The damage-source record handed to hit entries for area damage.
constexpr u32 area_damage_source = 0x800a71cc;

// Heads of actor lists (the first actor; actors link at +28).
constexpr u32 enemy_list = 0x800ff4e8;
constexpr u32 list_5dc = 0x800ff5dc;  // a further list the game update runs
// The camera list word: the object that listens to positional sounds.
constexpr u32 camera_list = 0x800ff904;

}  // namespace mathw
