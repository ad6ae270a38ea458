// The GPU's primitives handed to a hardware renderer: sub-pixel vertex
// positions from the vertex shadows and the GTE's projected-vertex table, a
// depth for the depth buffer, game text marked for the pixel-art filter and
// turned when it is animated, 2-D primitives narrowed for widescreen, and the
// texture replacement asked for a high-resolution texture.
#pragma once
#include "devices/gpu_raster.h"
#include "devices/gpu_sink.h"

// A polygon as GP0 received it: its integer vertices (draw offset applied),
// and for each vertex its position word and texture word with the RAM offset
// each came from (0 when not from a display list).
struct GpuHwPolygon {
    int count;  // 3 or 4
    GpuVertex v[4];
    u32 position[4];
    u32 position_tag[4];
    u32 texcoord[4];
    u32 texcoord_tag[4];
    GpuPrimFlags flags;
    GpuTexture tex;
};

void gpu_hw_polygon(const GpuHwTarget& hw, const GpuHwPolygon& p);
void gpu_hw_rect(const GpuHwTarget& hw, s32 x, s32 y, s32 w, s32 h, u32 colour, u32 u, u32 v, GpuPrimFlags flags,
                 const GpuTexture& tex);
// A single line (positions with the draw offset, their words and tags).
void gpu_hw_line(const GpuHwTarget& hw, const s32 xy[4], u32 colour0, u32 colour1, const u32 position[2],
                 const u32 position_tag[2], bool gouraud, bool semi);
// A segment of a polyline, at its integer positions.
void gpu_hw_segment(const GpuHwTarget& hw, s32 x0, s32 y0, u32 colour0, s32 x1, s32 y1, u32 colour1, bool gouraud,
                    bool semi);

// The precise positions that untextured primitives of this display list fixed
// for each raw vertex word; emptied after each long display list.
void gpu_precise_cache_clear();
size_t gpu_precise_cache_size();
