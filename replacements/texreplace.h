// The texture replacement as the GPU and the renderers see it: which video
// memory changed, and when the HD atlas starts empty.
#pragma once
#include "runtime/replacement_hooks.h"

// Grows the pending changed rectangle; the whole 1024 x 512 makes replacement
// look at all of it again.
void texrepl_on_vram_write(s32 x, s32 y, s32 w, s32 h);
// Drops replacements that overlap the rectangle.
void texrepl_on_vram_change(s32 x, s32 y, s32 w, s32 h);
// Forgets which pictures were uploaded into the HD atlas; the hardware back
// ends call it when they destroy the atlas.
void texrepl_clear();
// Whether a replacement covers the texels u0..u1, v0..v1 of the page (x in
// 16-bit words, y 0 or 256) in that colour mode with that palette: 0 none, 1 a
// replacement picture in the HD atlas, 2 a letter of the game font there.
s32 texrepl_update(s32 page_x, s32 page_y, s32 mode, s32 clut_x, s32 clut_y, float u0, float v0, float u1, float v1,
                   const TextureWindow* window, const u16* vram);
