// Where the GPU's drawing goes. The software rasteriser draws into gpu_vram,
// and for it every entry but the three primitives does nothing: the default.
// A hardware renderer puts its own table in place while its back end runs: it
// draws the primitives into its scaled image and keeps that image in step with
// gpu_vram as transfers change it.
#pragma once
#include "devices/gpu_hw_records.h"
#include "devices/gpu_raster.h"

// A hardware renderer's batcher: the GPU hands it each primitive as its
// records, with precise vertex positions where the game's words carry them
// (devices/gpu_hw_handoff.h).
struct GpuHwTarget {
    void (*triangle)(const HwTriVertex& v0, const HwTriVertex& v1, const HwTriVertex& v2, const HwPrim& prim,
                     const DrawStateRecord& ds);
    // A sprite or flat rectangle; colour is 0xBBGGRR.
    void (*rect)(s32 x, s32 y, s32 w, s32 h, s32 u, s32 v, u8 flip_x, u8 flip_y, u32 colour, const HwPrim& prim,
                 const DrawStateRecord& ds);
    void (*line)(float x0, float y0, u32 colour0, float x1, float y1, u32 colour1, u8 gouraud, const HwPrim& prim,
                 const DrawStateRecord& ds);
    // Whether the running back end keeps a depth buffer.
    bool (*has_depth)();
};

struct GpuSink {
    // Set while a hardware renderer runs: polygons, rectangles and lines go to
    // it instead of the three entries below, which it leaves null.
    const GpuHwTarget* hw;
    // A triangle of a polygon (vertices with the draw offset and squeeze applied).
    void (*triangle)(const GpuVertex& v0, const GpuVertex& v1, const GpuVertex& v2, GpuPrimFlags flags,
                     const GpuTexture& tex);
    void (*rect)(s32 x, s32 y, s32 w, s32 h, u32 colour, u32 u, u32 v, GpuPrimFlags flags, const GpuTexture& tex);
    void (*line)(s32 x0, s32 y0, u32 colour0, s32 x1, s32 y1, u32 colour1, bool gouraud, bool semi);
    // gpu_vram changed in the rectangle by a transfer the frame's drawing may
    // sample (an upload, a copy, a rewind step), or by a fill.
    void (*vram_written)(s32 x, s32 y, s32 w, s32 h);
    void (*vram_copied)(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h);
    void (*vram_filled)(s32 x, s32 y, s32 w, s32 h, u16 colour);
    // The rectangle of gpu_vram is newer than the scaled image: take it over
    // without counting it as the frame's drawing (an upload handed over half
    // way); or the whole of video memory (a loaded state).
    void (*vram_synced)(s32 x, s32 y, s32 w, s32 h);
    void (*vram_loaded)();
    // The scaled image is newer: read the rectangle back into gpu_vram.
    void (*vram_read_back)(s32 x, s32 y, s32 w, s32 h);
    // A display list starts the frame's drawing.
    void (*list_started)();
};

extern GpuSink gpu_sink;

// The software rasteriser's table.
GpuSink gpu_sink_software();
