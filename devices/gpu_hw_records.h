// What the GPU hands the hardware renderer's batcher for each primitive: what
// it samples and how it blends, the drawing registers that travel with it, and
// its corners with float positions, depth and motion.
#pragma once
#include "runtime/types.h"

// What a primitive samples and how it blends.
struct HwPrim {
    u8 textured;
    u8 raw;      // texels are not modulated by the vertex colour
    u8 semi;     // semi-transparent
    u8 gouraud;  // each triangle vertex keeps its own colour
    u8 smooth;   // game text and icons, drawn as pixel art at high resolution
    u32 box;     // own texels: u min (bits 0-7), v min (8-15), u max (16-23), v max (24-31)
    s32 blend;   // 0 B/2 + F/2, 1 B + F, 2 B - F, 3 B + F/4
    s32 page_x;  // texture page in VRAM halfwords
    s32 page_y;
    s32 depth;   // 0 4-bit, 1 8-bit, 2 15-bit
    s32 clut_x;
    s32 clut_y;
    u8 hd;       // a replacement texture covers these texels
    u8 font;     // a letter of the replacement game font
    s32 ztest;   // 0 off, 1 test and write, other values test only
};

// The GPU's drawing registers that travel with each primitive.
struct DrawStateRecord {
    s32 area_x0, area_y0, area_x1, area_y1;  // inclusive
    s32 texwin_mask_x, texwin_mask_y, texwin_offset_x, texwin_offset_y;  // 8-pixel units
    u8 set_mask;
    u8 check_mask;
    u8 mask_only;
};

// Where a vertex was in the previous game frame, relative to now.
struct HwVertexMotion {
    float dx = 0.0f;
    float dy = 0.0f;
    float w_ratio = 1.0f;
};

// One triangle corner as the GPU hands it.
struct HwTriVertex {
    float x, y;   // VRAM pixels
    s32 r, g, b;  // 0-255
    float u, v;   // texels
    float w;      // perspective weight, 1.0 for flat drawing
    float z;      // depth; 65536 and above is the farthest
    HwVertexMotion motion;
};
