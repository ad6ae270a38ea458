// The palette store: two palette areas in video memory, one palette per line,
// with a map of free lines each, and the registry of palette nodes, keyed by
// the palettes' 32-bit keys, that model sets load their palettes through.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80069320, clut_areas_init)
MIPS_FN(0x800694ec, clut_node_alloc)
MIPS_FN(0x80069540, clut_node_free)
MIPS_FN(0x800695b4, clut_find)
MIPS_FN(0x800695ec, clut_release_unused)
MIPS_FN(0x800696a8, clut_row16_take)
MIPS_FN(0x80069700, clut_row256_take)
MIPS_FN(0x80069758, clut_register)

namespace clut {

constexpr u32 list = 0x800ff680;  // newest node first
constexpr u32 base_palette_name = 0x800ff684;
constexpr u32 area16_x = 0x800ff68c;  // 16 units by 148 lines
constexpr u32 area16_y = 0x800ff690;
constexpr u32 area256_x = 0x800ff694;  // 256 units by 82 lines
constexpr u32 area256_y = 0x800ff698;
constexpr u32 base_palette = 0x80100390;  // 256 colours as uploaded
constexpr u32 map16 = 0x80100590;         // one byte a line: 1 free, 0 taken
constexpr u32 map256 = 0x80100630;
constexpr u32 rows16 = 148;
constexpr u32 rows256 = 82;

// The 24-byte node.
constexpr u32 node_word = 0;    // u16: the palette word primitives carry
constexpr u32 node_row = 2;     // u8: the line within its area
constexpr u32 node_flags = 3;   // u8: bit 0 16 colours, bit 1 line back to the 256 map
constexpr u32 node_refs = 4;    // u16: images using it
constexpr u32 node_loaded = 6;  // u8
constexpr u32 node_key = 8;
constexpr u32 node_next = 16;
constexpr u32 node_prev = 20;
constexpr u32 node_size = 24;

constexpr u32 key_colour = 0x7c1f;
constexpr u32 stp_bit = 0x8000;

}  // namespace clut
