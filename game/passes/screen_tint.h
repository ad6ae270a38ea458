// The screen tint: a colour over the whole picture that falls to nothing over
// a number of update steps, or a grey that rises to a black screen.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001be54, screen_tint_reset)
MIPS_FN(0x8001be6c, screen_tint_flash_done)
MIPS_FN(0x8001be78, screen_tint_start)
MIPS_FN(0x8001bef8, screen_tint_flash)
MIPS_FN(0x8001bf34, screen_tint_step)

namespace tint {

constexpr u32 priority = 0x800ff1dc;      // u8, 0 = none
constexpr u32 ot_index = 0x800ff1e0;      // drawn at ordering-table entry index + 1
constexpr u32 frames = 0x800ff1e4;        // steps left of the colour tint
constexpr u32 flash_active = 0x800ff1e8;  // the fade to black is in force
constexpr u32 flash_frames = 0x800ff1ec;  // steps left of the fade to black
constexpr u32 colour = 0x800ffb60;        // red, green, blue: 16.16 words
constexpr u32 colour_step = 0x800ffb6c;   // per-step change of each

}  // namespace tint
