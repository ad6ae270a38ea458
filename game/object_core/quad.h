// The textured quad class: four world corners, a primitive word, an image
// record and a flag byte, linked on list 0x800ff444 and drawn from those
// fields; quad_orient places the corners as a rectangle around a centre.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80033688, lobj_list444_create)
MIPS_FN(0x800336d8, lobj_list444_destroy)
MIPS_FN(0x8003373c, lobj_list444_texture_from_table)
MIPS_FN(0x80033764, lobj_list444_texture_from_frames)
MIPS_FN(0x800337ac, lobj_list444_image_set)
MIPS_FN(0x800337b4, lobj_list444_texture_set)
MIPS_FN(0x800337e0, lobj_list444_corners_set)
MIPS_FN(0x8003384c, lobj_list444_flags_set)
MIPS_FN(0x80033860, lobj_list444_flags_clear)
MIPS_FN(0x80033874, lobj_list444_semi_transparent_set)
MIPS_FN(0x80033888, lobj_list444_semi_transparent_clear)
MIPS_FN(0x800338a0, lobj_list444_grey_set)
MIPS_FN(0x800338cc, lobj_list444_rgb_set)
MIPS_FN(0x80033900, quad_orient)
