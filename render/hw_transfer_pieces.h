// The bookkeeping both hardware back ends share for VRAM transfers: an upload
// cut at VRAM's edges into pieces, drawing brought into VRAM first where a
// piece lands on drawn pixels, and whether a copy's source holds drawing.
#pragma once
#include "render/vram_pieces.h"
#include "runtime/types.h"

// Stages each piece of the upload of w x h pixels at (x, y) with `stage`,
// after `flush_resolve` when the piece overlaps drawn pixels.
void hwr_upload_pieces(s32 x, s32 y, s32 w, s32 h, const u16* vram, void (*flush_resolve)(),
                       void (*stage)(s32 x, s32 y, s32 w, s32 h, const u16* vram));

// Whether any piece's source overlaps drawn pixels.
bool hwr_copy_source_drawn(const VramCopyPiece* pieces, int count);
