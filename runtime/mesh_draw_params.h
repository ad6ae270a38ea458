// The per-object parameter block that the world drawing fills in the
// scratchpad for the mesh drawing routine: one word every 16 bytes from
// 0x1f800144 to 0x1f800214. The hardware renderer's mesh hook reads the same
// words, so their addresses and meanings are fixed.
#pragma once
#include "runtime/types.h"

namespace mesh_params {

// Draw-flags word W: a face's flags become (W >> 16, arithmetic) AND the
// face's flags OR (W AND 0xffff).
constexpr u32 draw_flags = 0x1f800144;
// Colour word AND 0x00ffffff of a coloured, unlit object.
constexpr u32 colour = 0x1f800154;
// Fog start and fog shift, copies of the draw-distance block's words.
constexpr u32 fog_start = 0x1f800164;
constexpr u32 fog_shift = 0x1f800174;  // >= 0: left, < 0: right (logical)
// The scene image's palette and texture-page words, ORed into texture words.
constexpr u32 clut_or = 0x1f800184;
constexpr u32 tpage_or = 0x1f800194;
// Red, green and blue x 64 of a coloured, unlit object.
constexpr u32 light_r = 0x1f8001a4;
constexpr u32 light_g = 0x1f8001b4;
constexpr u32 light_b = 0x1f8001c4;
// The first free vertex entry, kept by the vertex projection routines.
constexpr u32 vertex_end_pointer = 0x1f8001d4;
// The mesh routine's own state.
constexpr u32 deferred_write = 0x1f8001e4;
constexpr u32 deferred_count = 0x1f8001f4;
// Ordering-table biases in bytes (4 an entry) for faces with flag 0x2000
// and with flag 0x4000.
constexpr u32 bias_2000 = 0x1f800204;
constexpr u32 bias_4000 = 0x1f800214;

constexpr u32 first = draw_flags;
constexpr u32 last = bias_4000;
constexpr u32 stride = 16;

}  // namespace mesh_params
