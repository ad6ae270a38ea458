// Multi-part light objects (class 0x800a1d08 on list 0x800ff450): a centre
// with spokes at equal angle steps and one point per ring on each spoke, in
// one heap block of 8-byte entries {distance, colour}, the inner ring first;
// the constructors, the destructor and the setters of distances and colours.
// The oscillating figure (class 0x800a1cf0) swings its inner distances along
// a sine of each spoke's own phase.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80034598, multipart_base_init)
MIPS_FN(0x800346a8, multipart_base_init8)
MIPS_FN(0x800348a8, multipart_destroy)
MIPS_FN(0x80034918, multipart_points_set_odd)
MIPS_FN(0x80034958, multipart_points_set_even)
MIPS_FN(0x80034994, multipart_points_set_all)
MIPS_FN(0x800349d0, multipart_row_set)
MIPS_FN(0x80034a18, multipart_code_colour_set)
MIPS_FN(0x80034a44, multipart_colour_set_all)
MIPS_FN(0x80034a9c, multipart_row_colour_set)
MIPS_FN(0x80034b08, multipart_column_colour_set)
MIPS_FN(0x80034b7c, multipart_centre_darken)
MIPS_FN(0x80034b9c, multipart_inner_darken)
MIPS_FN(0x80034c0c, lobj_kind_1cf0_create)
MIPS_FN(0x80034cf8, lobj_kind_1cf0_frame)
MIPS_FN(0x8003a0c4, lobj_kind_1cf0_destroy)

namespace multipart {

constexpr u32 class_record = 0x800a1d08;
constexpr u32 list = 0x800ff450;
constexpr u32 inner = 72;         // the block: the inner ring's entries
constexpr u32 outer = 76;         // the first outer ring, inner + columns x 8
constexpr u32 columns = 80;       // spokes
constexpr u32 rows = 84;          // outer rings
constexpr u32 centre = 88;        // code 0x32 and the centre colour
constexpr u32 angle_step = 92;    // s16
constexpr u32 no_centre = 94;     // u8
constexpr u32 rotation = 96;      // s16
constexpr u32 spoke_mask = 100;
constexpr u32 centre_code = 0x32000000;
constexpr u32 ring_code = 0x3a000000;

// The oscillating figure.
constexpr u32 wobble_class = 0x800a1cf0;
constexpr u32 wobble_speeds = 104;   // 8 x s32
constexpr u32 wobble_phases = 136;   // 8 x u32
constexpr u32 wobble_amplitude = 168;
constexpr u32 wobble_base = 172;

}  // namespace multipart
