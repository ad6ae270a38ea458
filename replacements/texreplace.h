// The texture replacement as the GPU and the renderers see it: which video
// memory changed, and when the HD atlas starts empty.
#pragma once
#include "runtime/types.h"

// Grows the pending changed rectangle; the whole 1024 x 512 makes replacement
// look at all of it again.
void texrepl_on_vram_write(s32 x, s32 y, s32 w, s32 h);
// Drops replacements that overlap the rectangle.
void texrepl_on_vram_change(s32 x, s32 y, s32 w, s32 h);
// Forgets which pictures were uploaded into the HD atlas; the hardware back
// ends call it when they destroy the atlas.
void texrepl_clear();
