// The flame texture: rising flames, one byte a pixel, blurred upwards in RAM
// one step a frame and uploaded over the texels of an 8-bit image, so that
// the image's own palette colours them. At most one exists at a time.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8002e13c, flame_texture_active)
MIPS_FN(0x8002e148, flame_texture_create)
MIPS_FN(0x8002e2b8, flame_texture_release)
MIPS_FN(0x8002e2e8, flame_texture_update)
MIPS_FN(0x8002e4d8, flame_texture_seed)

namespace flame {

constexpr u32 buffers = 0x800ff230;  // buffer 0 (the heap block, 0 = none), then buffer 1
constexpr u32 flip = 0x800ff238;     // u8: which buffer is current
constexpr u32 width = 0x800ff23a;    // u16 pixels, also the row stride
constexpr u32 height = 0x800ff23c;   // u16 rows
constexpr u32 intensity = 0x800ff23e;  // u8
constexpr u32 rect = 0x800ff240;     // {x, y, w, h}: the image's texels in video memory

}  // namespace flame
