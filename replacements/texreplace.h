// The texture replacement as the GPU sees it: which video memory changed.
#pragma once
#include "runtime/types.h"

// Grows the pending changed rectangle.
void texrepl_on_vram_write(s32 x, s32 y, s32 w, s32 h);
// Drops replacements that overlap the rectangle.
void texrepl_on_vram_change(s32 x, s32 y, s32 w, s32 h);
