// The graphics-system set-up's globals in the game's zero-initialised data:
// screen size, the two display buffers' origins, the clip rectangle, the
// offsets, its own drawing and display environments, the light matrices and
// two default matrices. Only the set-up, view and light routines use them.
#pragma once
#include "runtime/types.h"

namespace gfx {

constexpr u32 clear_packets = 0x80104358;   // 2 x 16 bytes, one per buffer
constexpr u32 buffer_x = 0x80104378;        // s16[2]
constexpr u32 buffer_y = 0x8010437c;        // s16[2]
constexpr u32 gte_origin_x = 0x80104380;    // s16[2], 0 in GPU-offset mode
constexpr u32 gte_origin_y = 0x80104384;    // s16[2]
constexpr u32 offset = 0x80104388;          // s16 x, y: the screen centre
constexpr u32 draw_env = 0x80104390;        // DrawEnv, 92 bytes
constexpr u32 display_env = 0x801043f0;     // DisplayEnv, 20 bytes
constexpr u32 gte_offset = 0x80104404;      // s16 x, y last loaded into the GTE
constexpr u32 clip = 0x80104408;            // s16 x, y, w, h
constexpr u32 view_ready = 0x80104410;
constexpr u32 buffer_index = 0x80104414;    // s16
constexpr u32 gpu_offset_mode = 0x80104416; // s16: mode & 4
constexpr u32 width = 0x80104418;
constexpr u32 height = 0x8010441c;
constexpr u32 center_params = 0x80104420;   // u32[3]
constexpr u32 light_matrix = 0x80104430;
constexpr u32 light_color_matrix = 0x80104450;
constexpr u32 identity_matrix = 0x80104490;
constexpr u32 aspect_matrix = 0x801044d0;

constexpr u32 packet_bytes = 16;
constexpr u32 matrix_bytes = 32;

// DrawEnv offsets written here.
constexpr u32 de_clip = 0;
constexpr u32 de_offset = 8;
constexpr u32 de_window = 12;
constexpr u32 de_tpage = 20;
constexpr u32 de_dither = 22;
constexpr u32 de_on_display = 23;
constexpr u32 de_clear = 24;

// DisplayEnv offsets.
constexpr u32 dp_disp = 0;
constexpr u32 dp_screen = 8;
constexpr u32 dp_interlace = 16;
constexpr u32 dp_rgb24 = 17;
constexpr u32 dp_mode_byte = 18;

// Matrix halfword offsets.
constexpr u32 m00 = 0, m01 = 2, m02 = 4, m10 = 6, m11 = 8, m12 = 10, m20 = 12, m21 = 14, m22 = 16;

}  // namespace gfx
