// The hardware renderer's front end: the GPU hands it primitives, it batches
// them into vertices for the running back end, breaks batches where the
// drawing state changes and keeps the drawn rectangle (the VRAM drawn since the
// back end last copied its draw image into the image shaders sample).
#pragma once
#include "render/hw_types.h"

void hwr_draw_triangle(const HwTriVertex& v0, const HwTriVertex& v1, const HwTriVertex& v2, const HwPrim& prim,
                       const DrawStateRecord& ds);
// A sprite or flat rectangle; colour is 0xBBGGRR.
void hwr_draw_rect(s32 x, s32 y, s32 w, s32 h, s32 u, s32 v, u8 flip_x, u8 flip_y, u32 colour, const HwPrim& prim,
                   const DrawStateRecord& ds);
void hwr_draw_line(float x0, float y0, u32 colour0, float x1, float y1, u32 colour1, u8 gouraud,
                   const HwPrim& prim, const DrawStateRecord& ds);
// The state step every draw runs first: mask notice, texture hazard, batch break.
void hwr_check_batch_state(const HwPrim& prim, const DrawStateRecord& ds);
void hwr_emit_vertex(float x, float y, u8 r, u8 g, u8 b, float u, float v, const HwPrim& prim, float w, float z,
                     const HwVertexMotion& motion);

// The drawn rectangle, exclusive ends, in VRAM pixels.
void hwr_mark_drawn(s32 x0, s32 y0, s32 x1, s32 y1);
bool hwr_drawn_overlaps(s32 x0, s32 y0, s32 x1, s32 y1);

// A VRAM pixel as RGBA8 bytes (R first in memory); alpha 255 holds the mask bit.
u32 color15_to_rgba8(u16 pixel);

bool hw_renderer_active();
s32 hwr_scale();
s32 hwr_msaa_request();
// Stores n clamped to 1..8.
void hwr_set_msaa_request(s32 n);
// MSAA samples of the running hardware renderer; 0 when none runs.
s32 hwr_msaa_samples();
// Texture filtering of hardware drawing; a change draws the batch first.
void hwr_set_filter(u8 on);
u8 hwr_filter();
