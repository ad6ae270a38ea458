// Game words and player-object fields that the progress record is filled from
// and restored to.
#pragma once
#include "runtime/types.h"

namespace player_fields {

constexpr u32 player_list = 0x800ff5a0;  // head: its first object is the player (0: none)
constexpr u32 camera_list = 0x800ff904;  // head: its first object is the camera
constexpr u32 lives_count = 0x800ff874;
constexpr u32 level_name_word = 0x800ff83c;  // address of the current level's name
constexpr u32 checkpoint_index = 0x800ff620;
constexpr u32 run_exit = 0x800ff2ec;

// In the player object.
constexpr u32 health = 218;          // s16
constexpr u32 bombs = 532;           // s32
constexpr u32 weapon_slots = 612;    // u32 x 8: the weapon object by id (0: empty)
constexpr u32 current_weapon = 644;  // u32
// In a weapon object.
constexpr u32 weapon_ammo = 56;
// In the camera object.
constexpr u32 camera_mode = 564;

}  // namespace player_fields
