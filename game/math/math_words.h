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

// The model-set table: record n (64 bytes) at model_sets + 64 n.
constexpr u32 model_sets = 0x800eaef8;
constexpr u32 model_set_size = 64;
// The shared pose buffer: a ShortMatrix (24 bytes) per model part, the
// interpolated frame of the object drawn last.
constexpr u32 shared_pose = 0x800ed760;

// The word that points to the current view record (camera position in whole
// units at +4, +8, +12), and the clip planes of segment drawing (8-byte
// entries: s16 nx, ny, nz, d).
constexpr u32 view_record = 0x800ffb0c;
constexpr u32 clip_planes = 0x800f25d0;

// World drawing: the ordering table being filled, the colour table (32-bit
// colours), the screen-vertex table in the scratchpad and the fog and depth
// words there (signed halfwords).
constexpr u32 world_ot = 0x800ffb30;
constexpr u32 world_colours = 0x800ffb04;
constexpr u32 screen_vertices = 0x1f800000;
constexpr u32 fog_start = 0x1f800164;
constexpr u32 fog_shift = 0x1f800174;  // positive: left, negative: right
constexpr u32 depth_bias_2000 = 0x1f800204;
constexpr u32 depth_bias_4000 = 0x1f800214;

}  // namespace mathw
