#include "render/screenshot_bmp.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "runtime/log.h"

namespace {

void put16(u8* at, u32 v) {
    at[0] = u8(v);
    at[1] = u8(v >> 8);
}
void put32(u8* at, u32 v) {
    put16(at, v);
    put16(at + 2, v >> 16);
}

bool write_file(const u32* pixels, s32 width, s32 height, FILE* f) {
    const u32 row_bytes = (3 * u32(width) + 3) & ~3u;
    const u32 data_bytes = row_bytes * u32(height);
    u8 header[54] = {'B', 'M'};
    put32(header + 2, 54 + data_bytes);
    put32(header + 10, 54);
    put32(header + 14, 40);
    put32(header + 18, u32(width));
    put32(header + 22, u32(-height));  // negative: rows top to bottom
    put16(header + 26, 1);
    put16(header + 28, 24);
    put32(header + 34, data_bytes);
    if (std::fwrite(header, 1, sizeof header, f) != sizeof header) return false;
    std::vector<u8> row(row_bytes, 0);
    for (s32 y = 0; y < height; y++) {
        const u32* src = pixels + size_t(y) * size_t(width);
        for (s32 x = 0; x < width; x++) {
            const u32 p = src[x];
            row[size_t(x) * 3] = u8(p);
            row[size_t(x) * 3 + 1] = u8(p >> 8);
            row[size_t(x) * 3 + 2] = u8(p >> 16);
        }
        if (std::fwrite(row.data(), 1, row_bytes, f) != row_bytes) return false;
    }
    return true;
}

}  // namespace

bool screenshot_write_bmp(const u32* pixels, s32 width, s32 height, const char* path) {
    // Sizes a BMP header cannot hold are refused rather than written wrongly.
    bool ok = width >= 0 && height >= 0 && width <= 65536 && height <= 65536;
    FILE* f = ok ? std::fopen(path, "wb") : nullptr;
    if (f) {
        struct stat st {};
        const bool regular = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
        ok = write_file(pixels, width, height, f);
        // Buffered data that cannot reach the disk only fails here.
        ok = std::fclose(f) == 0 && ok;
        // A broken picture is not left lying about; a device or pipe given
        // as the path is never removed.
        if (!ok && regular) std::remove(path);
    } else {
        ok = false;
    }
    if (ok) log_line(log_host, "screenshot saved to %s", path);
    else log_line(log_host, "screenshot %s failed", path);
    return ok;
}
