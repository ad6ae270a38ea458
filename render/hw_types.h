// The records of the hardware renderer: what the GPU hands over for each
// primitive (devices/gpu_hw_records.h) and the 40-byte vertex its batches are
// made of.
#pragma once
#include <cstddef>

#include "devices/gpu_hw_records.h"
#include "runtime/types.h"

// The batch vertex; its layout is the vertex-buffer layout the back ends declare.
struct HwVertex {
    float x, y;
    u8 r, g, b, a;
    float u, v;
    u32 info_x;  // page x 0-9, page y 10-18, depth 20-21, textured 22, raw 23, smooth 24, hd 27, font 28
    u32 info_y;  // palette x 0-9, palette y 10-18
    float w;
    u32 box;
    float z;
};
static_assert(sizeof(HwVertex) == 40);
static_assert(offsetof(HwVertex, x) == 0);
static_assert(offsetof(HwVertex, r) == 8);
static_assert(offsetof(HwVertex, u) == 12);
static_assert(offsetof(HwVertex, info_x) == 20);
static_assert(offsetof(HwVertex, info_y) == 24);
static_assert(offsetof(HwVertex, w) == 28);
static_assert(offsetof(HwVertex, box) == 32);
static_assert(offsetof(HwVertex, z) == 36);

// The state that every vertex of one batch shares.
struct HwBatchKey {
    u8 semi;
    s32 blend;
    u8 set_mask;
    u8 check_mask;
    u8 mask_only;
    s32 ztest;
    s32 texwin[4];  // mask x, mask y, offset x, offset y
    s32 area[4];    // x0, y0, x1, y1 inclusive
};

// Whether two keys draw alike: the blend mode counts only for semi-transparent batches.
bool hwr_keys_equal(const HwBatchKey& a, const HwBatchKey& b);
