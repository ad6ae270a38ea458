// The texture dump as the GPU sees it.
#pragma once
#include "runtime/types.h"

// Counts a write of video memory against the texture pages it touches.
void texdump_count_vram_write(s32 x, s32 y, s32 w, s32 h);
// A texture a primitive samples (page x in 16-bit words and y, colour depth,
// palette x and y), dumped when it was not seen before.
void texdump_texture(s32 page_x, u32 page_y, s32 depth, s32 clut_x, u32 clut_y, const u16* vram);
