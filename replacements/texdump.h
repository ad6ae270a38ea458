// The texture dump as the GPU sees it.
#pragma once
#include "runtime/types.h"

// Counts a write of video memory against the texture pages it touches.
void texdump_count_vram_write(s32 x, s32 y, s32 w, s32 h);
