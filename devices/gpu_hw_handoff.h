// With a hardware renderer running, the GPU's polygons, rectangles and lines
// go to its batcher instead of the software rasteriser, at the GPU's own
// integer vertex positions.
#pragma once
#include "devices/gpu_raster.h"

// One triangle of a polygon (vertices with the draw offset and squeeze applied).
void gpu_hw_triangle(const GpuVertex& v0, const GpuVertex& v1, const GpuVertex& v2, GpuPrimFlags flags,
                     const GpuTexture& tex);
void gpu_hw_rect(s32 x, s32 y, s32 w, s32 h, u32 colour, u32 u, u32 v, GpuPrimFlags flags, const GpuTexture& tex);
void gpu_hw_line(s32 x0, s32 y0, u32 colour0, s32 x1, s32 y1, u32 colour1, bool gouraud, bool semi);
