// RAM words that the world drawing shares with the mesh drawing routine and
// the object drawing passes, each under the name of the routine that writes
// it. The draw-distance block and the per-frame view words are rewritten by
// draw_distance and frame_view_setup; the others by the object drawers.
#pragma once
#include "runtime/types.h"

namespace world {

// ---- Set once by game_init --------------------------------------------------
constexpr u32 vertex_work_pointer = 0x800ffac0;  // the projected vertex area
constexpr u32 view_vertex_pointer = 0x800ffac4;  // its view-space twin, 8,000 bytes on

// ---- The draw-distance block (draw_distance, draw_distance_setup) -----------
constexpr u32 drawing_limit = 0x800ffac8;         // the game's own: fog start + length
constexpr u32 fog_start = 0x800ffacc;
constexpr u32 fog_shift = 0x800ffad4;             // signed power of two
constexpr u32 object_depth_limit = 0x800ffad8;
constexpr u32 view_corner = 0x800ffadc;           // x, y, z words
constexpr u32 near_depth = 0x800ffae8;
constexpr u32 drawing_limit_in_force = 0x800ffaec;
constexpr u32 draw_distance_spare = 0x800ffafc;   // cleared, read by nothing

// ---- Per-frame view words (frame_view_setup) --------------------------------
constexpr u32 camera_pointer = 0x800ffb0c;        // the CameraView
constexpr u32 view_window_pointer = 0x800ffb08;   // the ViewWindow
constexpr u32 world_ot_pointer = 0x800ffb30;      // the ordering table meshes go into
constexpr u32 scene_image_clut_word = 0x800ffb24;
constexpr u32 scene_image_tpage_word = 0x800ffb28;
constexpr u32 scene_image_uv = 0x800ffb2c;
constexpr u32 previous_animation_clock = 0x800ffab4;
constexpr u32 animation_clock = 0x800ffb40;
// Four s16: the world's upward direction in camera axes, then a height
// relative to the camera in whole units.
constexpr u32 height_plane = 0x800ffb10;
// Eight 8-byte planes {s16 nx, ny, nz, d}: far, near, top, bottom, left and
// right in camera space, left and right in screen-matrix space.
constexpr u32 view_planes = 0x800f25d0;
// Two matrices whose rows are the world-axis normals of planes 0-2 and 3-5.
constexpr u32 world_planes_a = 0x800f3e30;
constexpr u32 world_planes_b = 0x800f3e50;

// ---- Animation (model_set_color_animate, wave_table_build, model_uv_animate)
constexpr u32 wave_table = 0x800f5130;            // 16 rows of 64 s16, 128 bytes a row
constexpr u32 wave_table_ready = 0x800ffab0;
constexpr u32 wave_phase = 0x800ffb48;

// ---- Per-object drawing words (the object drawers) --------------------------
constexpr u32 model_colour_table_pointer = 0x800ffb04;
constexpr u32 surface_test_flag = 0x800ffb3c;
constexpr u32 far_colour = 0x800ffa8c;            // three s16
constexpr u32 back_colour = 0x800ffa94;           // three s16
constexpr u32 polygon_flag_modifier = 0x800ffaa0;
constexpr u32 render_frame_count = 0x800ffaa8;
constexpr u32 ot_bias_2000 = 0x800ffaac;          // s16
constexpr u32 ot_bias_4000 = 0x800ffaae;          // s16

// ---- Jointed actors (actor_parts_draw) ---------------------------------------
// The next free slot of the shared-vertex stack at the top of the vertex work
// area, emptied for each actor.
constexpr u32 shared_vertex_top = 0x800ffb18;
constexpr u32 part_hidden = 0x800ffb38;           // 1 while the part is hidden

}  // namespace world
