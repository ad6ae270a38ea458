#include "render/hw_transfer_pieces.h"

#include <algorithm>

#include "render/hw_renderer.h"

void hwr_upload_pieces(s32 x, s32 y, s32 w, s32 h, const u16* vram, void (*flush_resolve)(),
                       void (*stage)(s32 x, s32 y, s32 w, s32 h, const u16* vram)) {
    if (h < 1 || w <= 0) return;
    for (s32 row = 0; row < h;) {
        const s32 py = (y + row) & 511, lines = std::min(512 - py, h - row);
        for (s32 col = 0; col < w;) {
            const s32 px = (x + col) & 1023, columns = std::min(1024 - px, w - col);
            if (hwr_drawn_overlaps(px, py, px + columns, py + lines)) flush_resolve();
            stage(px, py, columns, lines, vram);
            col += columns;
        }
        row += lines;
    }
}

bool hwr_copy_source_drawn(const VramCopyPiece* pieces, int count) {
    for (int i = 0; i < count; i++) {
        const VramCopyPiece& p = pieces[i];
        if (hwr_drawn_overlaps(p.src_x, p.src_y, p.src_x + p.w, p.src_y + p.h)) return true;
    }
    return false;
}
