// The geometry library's register setters: matrices, translation, colours,
// screen offset and projection distance into the GTE's control registers,
// and four small writers of a matrix record in RAM.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800878ac, matrix_set_translation)
MIPS_FN(0x800878dc, geom_set_rotation)
MIPS_FN(0x8008790c, geom_set_light_matrix)
MIPS_FN(0x8008793c, geom_set_color_matrix)
MIPS_FN(0x8008796c, geom_set_translation)
MIPS_FN(0x8008798c, geom_set_back_color)
MIPS_FN(0x800879ac, geom_set_far_color)
MIPS_FN(0x800879cc, geom_set_screen_offset)
MIPS_FN(0x800879ec, geom_set_projection)
MIPS_FN(0x8008bed8, matrix_set_rot_x_terms)
MIPS_FN(0x8008bef0, matrix_set_rot_y_terms)
MIPS_FN(0x8008bf08, matrix_set_rot_z_terms)
