#include "render/vram_pieces.h"

#include <algorithm>

namespace {

// Cuts a span of n at position p (taken modulo size) into runs that do not cross the edge.
int runs(s32 p, s32 n, s32 size, s32 starts[2], s32 lengths[2], s32 offsets[2]) {
    n = std::min(n, size);
    if (n <= 0) return 0;
    p = ((p % size) + size) % size;
    starts[0] = p;
    offsets[0] = 0;
    lengths[0] = std::min(n, size - p);
    if (lengths[0] == n) return 1;
    starts[1] = 0;
    offsets[1] = lengths[0];
    lengths[1] = n - lengths[0];
    return 2;
}

}  // namespace

int vram_pieces(s32 x, s32 y, s32 w, s32 h, VramPiece out[4]) {
    s32 xs[2], ws[2], xo[2], ys[2], hs[2], yo[2];
    const int nx = runs(x, w, 1024, xs, ws, xo), ny = runs(y, h, 512, ys, hs, yo);
    int count = 0;
    for (int j = 0; j < ny; j++)
        for (int i = 0; i < nx; i++) out[count++] = VramPiece{xs[i], ys[j], ws[i], hs[j], xo[i], yo[j]};
    return count;
}

int vram_copy_pieces(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h, VramCopyPiece out[9]) {
    w = std::min(w, 1024);
    h = std::min(h, 512);
    int count = 0;
    for (s32 r = 0; r < h;) {
        const s32 sy = (src_y + r) & 511, dy = (dst_y + r) & 511;
        const s32 rows = std::min({h - r, 512 - sy, 512 - dy});
        for (s32 c = 0; c < w;) {
            const s32 sx = (src_x + c) & 1023, dx = (dst_x + c) & 1023;
            const s32 cols = std::min({w - c, 1024 - sx, 1024 - dx});
            out[count++] = VramCopyPiece{sx, sy, dx, dy, cols, rows};
            c += cols;
        }
        r += rows;
    }
    return count;
}
