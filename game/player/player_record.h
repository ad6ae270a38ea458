// The player object: the fields of its 656-byte record beyond the actor's
// base, its class record, and the game words and game data its routines use.
#pragma once
#include "runtime/types.h"

namespace player_record {

constexpr u32 size = 656;
constexpr u32 player_class = 0x800a32a4;

// ---- Fields (bytes from the record's start) ----------------------------------
constexpr u32 flags = 0;              // u16: flag_* below
constexpr u32 position = 4;           // Vec3; +8 the height, growing downward
constexpr u32 height = 8;             // s32
constexpr u32 rotation = 16;          // 3 x s16
constexpr u32 heading = 18;           // s16, 12-bit angle
constexpr u32 anim_number = 26;       // u8
constexpr u32 kind = 58;              // u16
constexpr u32 push = 104;             // Vec3: the external velocity
constexpr u32 drift = 116;            // Vec3 kept by the update
constexpr u32 draw_bytes_a = 129;     // 3 x u8
constexpr u32 draw_bytes_b = 144;     // 3 x u8
constexpr u32 draw_half = 148;        // u16
constexpr u32 ground_normal = 164;    // 3 x s16
constexpr u32 flash_colour = 176;     // u32
constexpr u32 flash_a = 180;          // u16
constexpr u32 flash_b = 182;          // u16
constexpr u32 ground_point = 184;     // Vec3
constexpr u32 radius = 212;           // u16
constexpr u32 support = 216;          // u16: support_* below
constexpr u32 health = 218;           // s16
constexpr u32 previous_position = 228;  // Vec3
constexpr u32 ground_valid = 314;     // u8
constexpr u32 block_a = 316;          // 32-byte heap block
constexpr u32 block_b = 320;          // 16-byte heap block
constexpr u32 standing_on = 428;      // the object under the player, 0 = none
constexpr u32 port = 444;             // the controller port record
constexpr u32 player_word = 448;      // 1 from creation; 0 keeps the death camera still
constexpr u32 input_lock = 452;       // countdown: input 0 and hits refused while set
constexpr u32 hold = 456;             // hold counter: hits refused while set
constexpr u32 state = 460;            // u32, one bit per state
constexpr u32 hit_timer = 465;        // u8
constexpr u32 flash_count = 466;      // u8
constexpr u32 dir_x = 468;            // s8
constexpr u32 dir_y = 469;            // s8
constexpr u32 aim_from_stick = 470;   // u8
constexpr u32 aim_x = 471;            // s8
constexpr u32 aim_y = 472;            // s8
constexpr u32 aim_held = 473;         // u8: 0, 1, 2
constexpr u32 dir_angle = 474;        // u16
constexpr u32 aim_angle = 476;        // u16
constexpr u32 fall_top = 480;         // s32: height where the fall began
constexpr u32 fall_safe = 484;        // s32, whole units; 0 = no fall damage
constexpr u32 fall_full = 488;        // s32, whole units
constexpr u32 attach_sound = 492;     // u32
constexpr u32 line_point = 496;       // Vec3
constexpr u32 attached = 508;         // u32
constexpr u32 attach_object = 512;
constexpr u32 engaged_a = 516;
constexpr u32 engaged_b = 520;
constexpr u32 bombs = 532;            // u32
constexpr u32 landed_a = 537;         // u8
constexpr u32 landed_b = 538;         // u8
constexpr u32 edge_point = 540;       // Vec3
constexpr u32 edge_direction = 552;   // Vec3
constexpr u32 vertical_speed = 564;   // s32
constexpr u32 jump_byte = 568;        // u8
constexpr u32 jump_count = 569;       // u8
constexpr u32 push_fade = 574;        // u16
constexpr u32 push_fade_span = 576;   // u16
constexpr u32 fall_grace = 578;       // u8
constexpr u32 feet = 582;             // u8, whole units from the position to the feet
constexpr u32 half_584 = 584;         // u16
constexpr u32 move_angle = 606;       // u16
constexpr u32 hold_ramp = 608;        // u32
constexpr u32 weapon_slots = 612;     // 8 x u32, slot 0 the innate weapon
constexpr u32 weapon_current = 644;   // u32
constexpr u32 weapon_previous = 648;  // u32
constexpr u32 dying_frames = 652;     // u16

// ---- Fields the per-frame update adds ------------------------------------------
constexpr u32 anim_frame = 24;        // u8 (read signed where the code compares it)
constexpr u32 model_colour = 32;      // u32: 0x00808080 every frame
constexpr u32 speed_y = 108;          // s32, the vertical part of the push vector
constexpr u32 speed_z = 112;          // s32
constexpr u32 fall_anim_byte = 130;   // u8
constexpr u32 lock_bits = 172;        // u8: frame-trigger locks
constexpr u32 anim_step = 297;        // s8: +1 forward, -1 backward
constexpr u32 anim_finished = 303;    // u8
constexpr u32 anim_rate = 304;        // u32, 16.16 frames per update
constexpr u32 update_off = 464;       // u8
constexpr u32 airborne_frames = 570;  // u16
constexpr u32 weapon_enable = 572;    // u8
constexpr u32 idle_count = 580;       // u16
constexpr u32 model = 360;            // the model instance; its u16 +86 the torso yaw
constexpr u32 torso_target = 432;     // torso turn: target yaw
constexpr u32 torso_step = 436;       // step per frame
constexpr u32 torso_count = 440;      // frames left (8 when armed)

// ---- Flag halfword (+0) and support flags (+216) ------------------------------
constexpr u32 flag_removed = 0x1;
constexpr u32 flag_alternative = 0x8;  // other sounds, the level plane as ground
constexpr u32 flag_player = 0x80;
constexpr u32 support_moving = 0x1;
constexpr u32 support_on_ground = 0x2;
constexpr u32 support_edge = 0x40;
constexpr u32 support_edge_point = 0x80;

// ---- States (+460) -------------------------------------------------------------
constexpr u32 state_standing = 0x1;
constexpr u32 state_jumping = 0x2;
constexpr u32 state_falling = 0x4;
constexpr u32 state_landed = 0x8;
constexpr u32 state_forward = 0x10;
constexpr u32 state_back = 0x20;
constexpr u32 state_take_off = 0x80;
constexpr u32 state_crouching = 0x100;
constexpr u32 state_left = 0x200;
constexpr u32 state_right = 0x400;
constexpr u32 state_dash = 0x800;
constexpr u32 state_hanging = 0x1000;
constexpr u32 state_climbing = 0x2000;
constexpr u32 state_traverse = 0x4000;
constexpr u32 state_slide = 0x8000;
constexpr u32 state_wheel = 0x10000;
constexpr u32 state_switch = 0x20000;
constexpr u32 state_dying = 0x40000;

// ---- Controller port record -----------------------------------------------------
constexpr u32 port_first = 0x800ec0f8;
constexpr u32 port_action = 256;      // u8
constexpr u32 port_jump_held = 272;   // u8
constexpr u32 port_jump = 273;        // u8
constexpr u32 port_sticks = 360;      // 4 x s8: direction x, y, aim x, y
constexpr u32 port_type = 364;        // u32: 0x73 and 0x53 analog

// ---- Game words ----------------------------------------------------------------
constexpr u32 player_list = 0x800ff5a0;
constexpr u32 player_count = 0x800ff59c;
constexpr u32 attach_active = 0x800ff5a4;
constexpr u32 update_word = 0x800ff5a8;
constexpr u32 kill_count = 0x800ff5ac;
constexpr u32 model_name = 0x800ff5b0;
constexpr u32 game_word_840 = 0x800ff840;
constexpr u32 camera_list = 0x800ff904;
constexpr u32 camera_mode = 564;      // word of the camera object
constexpr u32 camera_heading = 494;   // u16 of the camera object
constexpr u32 enemy_list = 0x800ff4e8;
constexpr u32 difficulty = 0x800ff384;
constexpr u32 invulnerable = 0x800ff31c;
constexpr u32 vibration = 0x800ff2fc;
constexpr u32 level_number = 0x800ff378;
constexpr u32 plane_height = 0x800ff37c;
constexpr u32 liquid_damage = 0x800ff380;
constexpr u32 frame_count = 0x800ff2f0;
constexpr u32 cast_mode = 0x800ff970;
constexpr u32 option_enemy_button = 0x800ff328;
constexpr u32 option_free_rise = 0x800ff32c;
constexpr u32 lives = 0x800ff874;
constexpr u32 death_timer = 0x800ffbe4;

// ---- Game data ---------------------------------------------------------------------
constexpr u32 health_max = 0x800ec526;      // s16
constexpr u32 feet_default = 0x800ec4b4;    // u8
constexpr u32 half_584_default = 0x800ec4b8;  // u16
constexpr u32 draw_byte_default = 0x800ec6d8; // u8
constexpr u32 model_table = 0x800a6ecc;
constexpr u32 rise_first = 0x800ec4b6;      // s16: the rising segment starts one frame on
constexpr u32 rise_last = 0x800ec4d4;       // s16
constexpr u32 fall_last = 0x800ec4d6;       // s16
constexpr u32 jump_byte_value = 0x800ec4d8; // u8
constexpr u32 jump_speed = 0x800ec4da;      // s16, whole units
constexpr u32 fall_anim_value = 0x800ec6da; // u8
constexpr u32 knock_back = 0x800a71cc;      // Vec3
constexpr u32 hit_frames = 0x800ff5cc;      // 4 x {u8 first, u8 last}

}  // namespace player_record
