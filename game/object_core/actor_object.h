// The actor object record as the object core lays it out, its list heads and
// the class records of the three lowest classes: the offsets and words that
// the game's routines and the host read.
#pragma once
#include "runtime/types.h"

namespace actor_object {

// ---- Fields (bytes from the record's start) ----------------------------------
constexpr u32 object_flags = 0;    // u16, flag_* below
constexpr u32 position = 4;        // Vec3, 4,096 = one unit
constexpr u32 rotation = 16;       // ShortVec3, 4,096 steps a turn
constexpr u32 model_item = 22;     // u16
constexpr u32 anim_frame = 24;     // s8
constexpr u32 anim_number = 26;    // u8
constexpr u32 model_set = 27;      // u8, 0xff: no such set
constexpr u32 next = 28;           // the next object of its list, 0 ends it
constexpr u32 tint = 32;           // red, green, blue in bits 0-23, 128 neutral
constexpr u32 scale = 36;          // 3 x s16 per matrix column, 4,096 = 1.0
constexpr u32 previous = 48;       // the previous object of its list, 0 for the first
constexpr u32 saved_tint = 52;     // bits 0-23 colour, saved_* bits above
constexpr u32 tint_steps = 60;     // u16, fade steps left
constexpr u32 tint_delta = 62;     // 3 x s16 per step: red, green, blue
constexpr u32 class_record = 68;   // ClassRecord
constexpr u32 home_list = 72;      // the head word it returns to on waking
constexpr u32 signals = 76;        // u16, bit 0 kept across updates
constexpr u32 list_flags = 78;     // u16, list_* below
constexpr u32 draw_bytes_a = 129;  // 3 x u8
constexpr u32 draw_bytes_b = 144;  // 3 x u8
constexpr u32 draw_half = 148;     // u16
constexpr u32 sprite = 196;        // the attached LightObject, 0 = none
constexpr u32 sprite_half_size = 200;  // u16
constexpr u32 sprite_fade_limit = 204; // s16
constexpr u32 push_strength = 208;     // word, whole units
constexpr u32 radius = 212;            // u16
constexpr u32 entry_index = 214;       // u16, 0xffff = none
constexpr u32 health = 218;            // s16
constexpr u32 player_distance = 220;   // word, whole units
constexpr u32 think_period = 225;      // u8
constexpr u32 think_count = 226;       // u8
constexpr u32 from_position = 228;     // Vec3
constexpr u32 spawn_position = 240;    // Vec3
constexpr u32 to_position = 252;       // Vec3
constexpr u32 step_position = 264;     // Vec3
constexpr u32 from_rotation = 276;     // ShortVec3
constexpr u32 to_rotation = 282;       // ShortVec3
constexpr u32 step_rotation = 288;     // ShortVec3
constexpr u32 anim_mode = 296;         // u8: 0 once, 1 loop
constexpr u32 anim_direction = 297;    // s8: +1, -1 or 0
constexpr u32 anim_end = 298;          // s8
constexpr u32 anim_phase = 300;        // u16, 65,536 = one frame
constexpr u32 anim_count = 302;        // u8
constexpr u32 anim_done = 303;         // u8
constexpr u32 anim_speed = 304;        // 16.16 frames per step
constexpr u32 think_frame_after = 308;   // s16
constexpr u32 think_frame_before = 310;  // s16
constexpr u32 think_anim = 312;          // u8
constexpr u32 think_direction = 313;     // s8
constexpr u32 model_matrix = 324;        // Matrix
constexpr u32 pose_buffer = 356;         // heap block, 0 = none
constexpr u32 joint_states = 360;        // heap block, 0 = no model instance yet
constexpr u32 joint_table = 364;         // the part-link table's entries
constexpr u32 part_links = 368;          // the part-link table

// ---- Object flags (+0) --------------------------------------------------------
constexpr u32 flag_animated = 0x2;
constexpr u32 flag_posed = 0x4;
constexpr u32 flag_scaled = 0x200;
constexpr u32 flag_tinted = 0x400;

// ---- Saved tint (+52) ---------------------------------------------------------
constexpr u32 saved_present = 0x1000000;
constexpr u32 saved_was_tinted = 0x2000000;

// ---- List flags (+78) ---------------------------------------------------------
constexpr u32 list_asleep = 0x1;
constexpr u32 list_distance_sleep = 0x2;
constexpr u32 list_may_park = 0x4;
constexpr u32 list_keeps_sprite = 0x8;
constexpr u32 list_world_default = 0x10;
constexpr u32 list_remove = 0x40;
constexpr u32 list_removing = 0x80;

// ---- Class entries ------------------------------------------------------------
constexpr u32 entry_destroy = 1;  // a1 = 3: destroy and free
constexpr u32 entry_park = 2;
constexpr u32 entry_think = 3;
constexpr u32 entry_update = 4;
constexpr u32 entry_hit = 6;
constexpr u32 entry_sleep = 7;

// ---- Class records of the chain ---------------------------------------------
constexpr u32 root_class = 0x800a33c0;
constexpr u32 world_object_class = 0x800a3380;
constexpr u32 character_class = 0x800a3340;

// ---- List heads ---------------------------------------------------------------
constexpr u32 list_player = 0x800ff5a0;   // its first object is the player
constexpr u32 list_enemies = 0x800ff4e8;
constexpr u32 list_actors = 0x800ff5dc;
constexpr u32 list_script_objects = 0x800ff8a0;
constexpr u32 list_actors_b = 0x800ff204;
constexpr u32 list_actors_c = 0x800ff220;
constexpr u32 list_camera = 0x800ff904;
constexpr u32 list_dormant = 0x800ff5e0;
constexpr u32 wake_radius = 0x800ff5ec;   // unsigned, whole units

}  // namespace actor_object
