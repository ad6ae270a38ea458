// The software rasteriser: triangles, rectangles, lines and single pixels drawn
// into the software VRAM under the current drawing registers.
#pragma once
#include "runtime/types.h"

// A vertex with the draw offset applied; colour bytes and texture coordinates 0-255.
struct GpuVertex {
    s32 x;
    s32 y;
    u32 r;
    u32 g;
    u32 b;
    u32 u;
    u32 v;
};

// Where a textured primitive samples: the page and its colour depth (0 4-bit,
// 1 8-bit, 2 15-bit), and the palette for the first two.
struct GpuTexture {
    u32 page_x;
    u32 page_y;
    u32 depth;
    u32 clut_x;
    u32 clut_y;
};

// What a primitive is: shading, texture, modulation and blending.
struct GpuPrimFlags {
    bool gouraud;
    bool textured;
    bool raw;   // texels are drawn unmodulated
    bool semi;  // semi-transparent
};

void gpu_raster_triangle(const GpuVertex& v0, const GpuVertex& v1, const GpuVertex& v2, GpuPrimFlags flags,
                         const GpuTexture& tex);
// A rectangle of w x h pixels at (x, y), textured from (u, v) with the flip flags.
void gpu_raster_rect(s32 x, s32 y, s32 w, s32 h, u32 colour, u32 u, u32 v, GpuPrimFlags flags,
                     const GpuTexture& tex);
// A line with colours as 24-bit words (red in the low byte): dropped when it
// spans more than video memory, else drawn through the GPU's sink.
void gpu_draw_line(s32 x0, s32 y0, u32 colour0, s32 x1, s32 y1, u32 colour1, bool gouraud, bool semi);
// The software rasteriser's line.
void gpu_raster_line(s32 x0, s32 y0, u32 colour0, s32 x1, s32 y1, u32 colour1, bool gouraud, bool semi);
// Whether spans are drawn eight pixels at a time with AVX2 (set at start-up
// when the CPU has it; tests turn it off to check the other kernel).
extern bool gpu_raster_wide_lanes;

// The single pixel write every primitive goes through (the fast paths give the same result).
void gpu_plot_pixel(s32 x, s32 y, u16 colour, bool semi);
