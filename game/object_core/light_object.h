// The light object record of particles, sprites, quads and effects as the
// object core lays it out: the header every class shares, the sprite's and
// the quad's fields, the 13 list heads and the class records of the core's
// classes. The host's list check reads the heads, the links and the marks.
#pragma once
#include "runtime/types.h"

namespace light_object {

// ---- Header (bytes from the record's start) -----------------------------------
constexpr u32 previous = 0;      // the previous object of its list, 0 for the first
constexpr u32 next = 4;          // the next object, 0 ends the list
constexpr u32 position = 24;     // Vec3, 4,096 = one unit
constexpr u32 velocity = 36;     // Vec3, added to the position each motion step
constexpr u32 acceleration = 48; // Vec3, added to the velocity each motion step
constexpr u32 damping = 60;      // 3 x u8: each step takes velocity >> shift off
constexpr u32 remove_mark = 63;  // u8, non-zero: skipped, then destroyed
constexpr u32 depth_bias = 64;   // u16 of the quad class
constexpr u32 persistent = 66;   // u8, 0: destroyed by the transient removal pass
constexpr u32 check_mark = 67;   // u8, the second mark the list check reads
constexpr u32 class_record = 68;

// ---- Sprite class ---------------------------------------------------------------
constexpr u32 sprite_fade_step = 72;    // s16, taken off each colour byte per step
constexpr u32 sprite_shrink_step = 74;  // u16, taken off the size per step
constexpr u32 sprite_prim = 76;         // command byte, blue, green, red
constexpr u32 sprite_frame_list = 80;   // the first SpriteFrame of the list
constexpr u32 sprite_frame = 84;        // the current SpriteFrame
constexpr u32 sprite_flags = 88;        // u8
constexpr u32 sprite_frame_count = 89;  // u8
constexpr u32 sprite_frame_index = 90;  // s8
constexpr u32 sprite_frame_fraction = 91;  // u8, 1/256 frames
constexpr u32 sprite_frame_speed = 92;  // u16, 1/256 frames a step
constexpr u32 sprite_size = 94;         // s16

// ---- Quad class -----------------------------------------------------------------
constexpr u32 quad_corner0 = 24;  // the header's position
constexpr u32 quad_corner1 = 72;
constexpr u32 quad_corner2 = 84;
constexpr u32 quad_corner3 = 96;
constexpr u32 quad_prim = 144;    // command byte, blue, green, red
constexpr u32 quad_image = 148;   // image record, 0: not drawn
constexpr u32 quad_flags = 152;   // u8, quad_subtractive below
constexpr u32 quad_subtractive = 0x4;
constexpr u32 quad_size = 156;

// ---- Primitive words ------------------------------------------------------------
constexpr u32 prim_neutral = 0x2c808080;  // textured quad, colour 0x80 each
constexpr u32 prim_semi_transparent = 0x02000000;

// ---- Globals --------------------------------------------------------------------
constexpr u32 live_count = 0x800ff3a8;        // constructed and not yet destroyed
constexpr u32 alloc_small_flag = 0x800ff3ac;  // non-zero: the heap's small records

// ---- The 13 list heads, 0x800ff434 to 0x800ff464 --------------------------------
constexpr u32 list_first = 0x800ff434;
constexpr u32 list_count = 13;
constexpr u32 list_434 = 0x800ff434;  // the plain list class
constexpr u32 list_444 = 0x800ff444;  // textured quads
constexpr u32 list_458 = 0x800ff458;  // drawn by its class's entry 3
constexpr u32 list_head(u32 i) { return list_first + 4 * i; }

// ---- Class records --------------------------------------------------------------
constexpr u32 base_class = 0x800a1db8;
constexpr u32 list458_class = 0x800a1d98;
constexpr u32 list434_class = 0x800a1d80;
constexpr u32 sprite_class = 0x800a1d68;
constexpr u32 quad_class = 0x800a1d50;

// ---- Game data ------------------------------------------------------------------
constexpr u32 frame_list_table = 0x800a6808;  // list addresses by a small index

}  // namespace light_object
