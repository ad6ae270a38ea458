// The video-memory area allocator: the right half of video memory (units
// 512-1023, lines 0-511) handed out in rectangles, kept as two lists of
// 20-byte records on the heap, free areas and used areas, newest first.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80068240, vram_area_node_alloc)
MIPS_FN(0x80068270, vram_area_node_free)
MIPS_FN(0x80068298, vram_area_list_push)
MIPS_FN(0x800682cc, vram_free_area_add)
MIPS_FN(0x8006832c, vram_used_area_add)
MIPS_FN(0x8006838c, vram_area_list_remove)
MIPS_FN(0x80068404, vram_areas_init)
MIPS_FN(0x80068450, vram_area_insert)
MIPS_FN(0x80068dc4, vram_area_release)
MIPS_FN(0x80068e80, vram_free_areas_join)
MIPS_FN(0x800690a0, vram_free_area_merge)
MIPS_FN(0x800691b8, vram_areas_reset)

namespace vram_areas {

constexpr u32 count = 0x800ff670;      // records taken and not given back
constexpr u32 band_rule = 0x800ff674;  // non-zero: no area may end on a multiple of 256 lines
constexpr u32 used_list = 0x800ff678;
constexpr u32 free_list = 0x800ff67c;

// The 20-byte record. A free record holds only its rectangle and link; a used
// one also the request that made it, for the reset to repeat.
constexpr u32 rec_x = 0;         // u16 units
constexpr u32 rec_y = 2;         // u16 lines
constexpr u32 rec_w = 4;         // u16 units
constexpr u32 rec_h = 6;         // u16 lines
constexpr u32 rec_next = 8;      // u32
constexpr u32 rec_pages = 12;    // s8: negative = may cross texture pages
constexpr u32 rec_band = 13;     // u8: the band rule in force
constexpr u32 rec_depth = 14;    // u8: 4, 8 or 16
constexpr u32 rec_aligned = 15;  // u8
constexpr u32 rec_width = 16;    // u16 pixels
constexpr u32 rec_height = 18;   // u16 lines
constexpr u32 record_size = 20;

constexpr u32 text_no_room = 0x800a3a14;  // "no room" message: identifier, width, height
constexpr u32 block_identifier = 0x800a3a08;  // names the 256 x 256 block of an aligned request

}  // namespace vram_areas
