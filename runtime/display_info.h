// The picture the console shows, as the GPU describes it to the front end.
#pragma once
#include "runtime/types.h"

// The displayed picture, or a full frame waiting in the drawing area.
struct GpuDisplayInfo {
    const u16* vram;  // 1024 x 512 pixels
    u32 x;
    u32 y;
    s32 width;
    s32 height;
    u8 colour24;
    u8 enabled;
};
