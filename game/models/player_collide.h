// The player's movement step: its velocity integrated as an object's, the
// horizontal motion swept by up to three passes of casts that slide it along
// walls, the head against ceilings, the feet on walkable or steep ground (and
// on solid objects), and the ledges it can hang from.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8003acb8, player_move_collide)

namespace player_collide {
// Player fields.
constexpr u32 action = 26;            // u8
constexpr u32 ground_normal = 164;    // ShortVec3
constexpr u32 ground_point = 184;     // Vec3
constexpr u32 ridden = 428;           // the solid object under the player, 0 = none
constexpr u32 ledge_x = 540;
constexpr u32 ledge_top = 544;
constexpr u32 ledge_z = 548;
constexpr u32 ledge_normal = 552;     // 3 x s32
constexpr u32 height = 582;           // u8, whole units from the position to the feet
constexpr u32 radius = 584;           // u16, whole units

// Contact flags.
constexpr u32 hit_wall = 0x1;
constexpr u32 on_ground = 0x2;
constexpr u32 ledge_found = 0x40;
constexpr u32 ledge_wall = 0x80;
constexpr u32 hit_ceiling = 0x100;

// The player's constants and the level mode.
constexpr u32 step_height = 0x800ec4ba;   // s16, whole units
constexpr u32 ground_reach = 0x800ec4bc;  // s16, whole units
constexpr u32 speed_threshold = 0x800ec4c0;  // s16
constexpr u32 level_mode = 0x800ff378;

constexpr u32 face_attributes = 18;  // u16 of a world face; edge_hang below
constexpr u32 edge_hang = 0x4;
}  // namespace player_collide
