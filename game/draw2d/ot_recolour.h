// Colour effects over the primitives already linked into the current frame:
// a flash that starts at one colour and returns to the primitives' own over
// 2^shift steps, and a fade-out to black in steps of 8/128.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006f840, ot_walk_call)
MIPS_FN(0x8006f8cc, prim_colour_blend)
MIPS_FN(0x8006f968, prim_colour_scale)
MIPS_FN(0x8006f9d4, screen_flash_set)
MIPS_FN(0x8006f9f8, screen_fade_out_start)
MIPS_FN(0x8006fa1c, screen_flash_step)
MIPS_FN(0x8006fa88, screen_fade_out_step)

namespace recolour {

constexpr u32 flash_count = 0x800ffc6c;  // u16: steps left, the blend's numerator
constexpr u32 flash_shift = 0x800ffc6e;  // u8: the blend's denominator is 2^shift
constexpr u32 flash_colour = 0x800ffc6f;  // u8 red, green, blue
constexpr u32 fade_level = 0x800ff7c7;   // u8: 128 unchanged, 0 black
constexpr u32 fade_active = 0x800ff7c8;  // u8
constexpr u32 script_effect = 0x800ff7bc;  // non-zero: the script's walk runs each flash step
constexpr u32 script_effect_time = 0x800ffc68;  // the frame counter x 32 when it ran
constexpr u32 script_effect_routine = 0x8006f8bc;  // returns at once

}  // namespace recolour
