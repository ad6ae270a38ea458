// The software picture: the displayed part of video memory as 0x00RRGGBB pixels.
#pragma once
#include <vector>

#include "devices/gpu.h"

// Converts w x h pixels from the display start into `out` (resized to w x h,
// its storage kept between calls). Lines wrap at video memory's 512 lines; a
// 15-bit line wraps at its 1,024 pixels and a 24-bit line within its 2,048
// bytes. A disabled display gives black.
void convert_display_picture(const GpuDisplayInfo& display, s32 w, s32 h, std::vector<u32>& out);

// One 15-bit VRAM pixel (bit 15 ignored) as 0x00RRGGBB, each 5-bit channel c
// widened to (c << 3) | (c >> 2).
inline u32 rgb15_to_rgb32(u16 p) {
    u32 r = p & 31, g = (p >> 5) & 31, b = (p >> 10) & 31;
    r = (r << 3) | (r >> 2);
    g = (g << 3) | (g >> 2);
    b = (b << 3) | (b >> 2);
    return r << 16 | g << 8 | b;
}
