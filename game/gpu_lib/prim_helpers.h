// Texture-page and palette words, short state-change primitives, the header
// of a textured four-point polygon, and two status helpers.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008af9c, tpage_make)
MIPS_FN(0x8008afdc, clut_make)
MIPS_FN(0x8008affc, prim_init_textured_quad)
MIPS_FN(0x8008b01c, draw_mode_prim_short)
MIPS_FN(0x800891cc, draw_mode_prim_set)
MIPS_FN(0x80089084, tex_window_prim_set)
MIPS_FN(0x800890bc, draw_area_prim_set)
MIPS_FN(0x8008913c, draw_offset_prim_set)
MIPS_FN(0x8008917c, mask_prim_set)
MIPS_FN(0x800891a4, mask_set_prim_set)
MIPS_FN(0x80089054, gpu_op14_high_bit)
MIPS_FN(0x80089874, gpu_status_read)
