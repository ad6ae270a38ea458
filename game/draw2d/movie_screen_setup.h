// Movies shown on surfaces of the world: the picture's area in video memory
// and the model primitives that sample it, the places the movie's sound comes
// from, and the movie files' positions on the disc.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8002e600, movie_texture_prepare)
MIPS_FN(0x8002e6d8, movie_sound_position_add)
MIPS_FN(0x8002e738, movie_table_locate)
MIPS_FN(0x8002f50c, model_prims_retarget)

namespace movie_screen {

// The movie player's words.
constexpr u32 playing = 0x800ff250;
constexpr u32 area_x = 0x800ff28a;      // u16
constexpr u32 area_y = 0x800ff28c;      // u16
constexpr u32 area_right = 0x800ff28e;  // u16
constexpr u32 frame_width = 0x800ff290;   // u16 pixels
constexpr u32 frame_height = 0x800ff292;  // u16
constexpr u32 sound_count = 0x800ff294;
constexpr u32 colour24 = 0x800ff298;   // u8: non-zero for 24-bit frames
constexpr u32 sound_positions = 0x800a5b2c;  // 8 Vec3
constexpr u32 sound_positions_max = 8;

constexpr u32 movie_table = 0x800a5b8c;  // 28-byte records: +0 path, +24 start sector
constexpr u32 movie_record_size = 28;
constexpr u32 movie_path = 0;
constexpr u32 movie_sector = 24;
constexpr u32 movie_index = 0x800a5f44;  // 34 record indices
constexpr u32 movie_index_count = 34;

// The model sets the retargeting looks through.
constexpr u32 model_slots = 0x800ff778;  // two words: set index or -1
constexpr u32 model_sets = 0x800eaef8;   // 64-byte records; +16 the model array
constexpr u32 model_set_size = 64;

}  // namespace movie_screen
