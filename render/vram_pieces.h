// Rectangles of VRAM that reach past its right or bottom edge continue at its
// left or top: such a rectangle is cut into pieces that each lie inside the
// 1024 x 512 pixels.
#pragma once
#include "runtime/types.h"

struct VramPiece {
    s32 x, y;    // inside VRAM
    s32 w, h;
    s32 dx, dy;  // offset of the piece within the whole rectangle
};

// At most four pieces for w <= 1024 and h <= 512; returns the count. The
// start is taken modulo the VRAM size; an empty rectangle gives none.
int vram_pieces(s32 x, s32 y, s32 w, s32 h, VramPiece out[4]);

// Pieces of a copy where the source or the destination crosses an edge: up to
// nine pairs of equal size; returns the count.
struct VramCopyPiece {
    s32 src_x, src_y, dst_x, dst_y, w, h;
};
int vram_copy_pieces(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h, VramCopyPiece out[9]);
