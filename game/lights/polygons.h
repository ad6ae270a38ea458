// Light objects that carry a small polygon in local coordinates and turn it
// into world coordinates each update on the GTE: the triangle or
// quadrilateral of class 0x800a1d38 (list 0x800ff448) and the four-point
// solid of class 0x800a1d20 (list 0x800ff44c), whose fourth point is raised
// along the triangle's normal.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80033b48, lobj_kind_1d38_create4)
MIPS_FN(0x80033c4c, lobj_kind_1d38_create3)
MIPS_FN(0x80033d20, lobj_kind_1d38_destroy)
MIPS_FN(0x80033d84, lobj_kind_1d38_rgb_set)
MIPS_FN(0x80033dac, lobj_kind_1d38_rgb3_set)
MIPS_FN(0x80033e30, lobj_kind_1d38_rgb4_set)
MIPS_FN(0x80033ee0, lobj_kind_1d38_uv3_set)
MIPS_FN(0x80033f40, lobj_kind_1d38_uv4_set)
MIPS_FN(0x80033fbc, lobj_kind_1d38_transform)
MIPS_FN(0x800340a4, lobj_kind_1d20_create)
MIPS_FN(0x800342b0, lobj_kind_1d20_destroy)
MIPS_FN(0x80034314, lobj_kind_1d20_rgb_set)
MIPS_FN(0x8003445c, lobj_kind_1d20_uv_set)
MIPS_FN(0x800344bc, lobj_kind_1d20_transform)

namespace polygon {

constexpr u32 flat_class = 0x800a1d38;  // triangle or quadrilateral
constexpr u32 flat_list = 0x800ff448;
constexpr u32 vertex_code = 67;         // u8: 6 four vertices, 5 three
constexpr u32 shading = 72;             // s16: 0 one colour, 1 per vertex
constexpr u32 local = 76;               // 4 x (3 x s16), 8 bytes apart
constexpr u32 world = 108;              // 4 x (3 x s32)
constexpr u32 angles = 156;             // 3 x s16
constexpr u32 texture = 164;            // two words and two halfwords
constexpr u32 colours = 176;            // 4 words

constexpr u32 solid_class = 0x800a1d20;  // the four-point solid
constexpr u32 solid_list = 0x800ff44c;
constexpr u32 solid_local = 72;          // points 1-3, 8 bytes apart; point 4 at +96
constexpr u32 solid_apex = 96;
constexpr u32 solid_world = 104;         // 4 x (3 x s32)
constexpr u32 solid_angles = 152;
constexpr u32 solid_texture = 160;
constexpr u32 solid_colour = 172;        // the base colour, then three scaled
constexpr u32 solid_face_colours = 176;

}  // namespace polygon
