#include "frontend/picture_convert.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 vram_width = 1024;
constexpr u32 vram_lines = 512;
constexpr u32 line_bytes = 2048;

// Four pixels at a time: the channels moved into place with one widening,
// then each 5-bit value's top three bits copied below it ((c << 3) | (c >> 2)).
typedef u32 Pixels4 __attribute__((vector_size(16)));
typedef u16 Words4 __attribute__((vector_size(8)));

void convert_run15(const u16* __restrict src, u32* __restrict dst, s32 n) {
    s32 j = 0;
    for (; j + 4 <= n; j += 4) {
        Words4 words;
        std::memcpy(&words, src + j, sizeof words);
        Pixels4 p = __builtin_convertvector(words, Pixels4);
        Pixels4 v = ((p & 0x1F) << 19) | ((p & 0x3E0) << 6) | ((p & 0x7C00) >> 7);
        v |= (v >> 5) & 0x070707;
        std::memcpy(dst + j, &v, sizeof v);
    }
    for (; j < n; j++) dst[j] = rgb15_to_rgb32(src[j]);
}

void convert_line15(const u16* line, u32 x, s32 w, u32* out) {
    // At most two runs: up to the line's end, then from its start.
    s32 done = 0;
    while (done < w) {
        u32 start = (x + u32(done)) % vram_width;
        s32 run = std::min<s32>(w - done, s32(vram_width - start));
        convert_run15(line + start, out + done, run);
        done += run;
    }
}

void convert_line24(const u8* line, u32 x, s32 w, u32* out) {
    u32 first = (2 * x) % line_bytes;
    // Pixels whose bytes lie before the line's end, with one byte to spare,
    // are read as one little-endian word each: R, G, B and the next byte.
    s32 straight = std::min<s32>(w, s32((line_bytes - first - 1) / 3));
    const u8* p = line + first;
    for (s32 j = 0; j < straight; j++, p += 3) {
        u32 word;
        std::memcpy(&word, p, 4);
        out[j] = __builtin_bswap32(word) >> 8;
    }
    for (s32 j = straight; j < w; j++) {
        u32 at = (first + 3 * u32(j)) % line_bytes;
        out[j] = u32(line[at]) << 16 | u32(line[(at + 1) % line_bytes]) << 8 | line[(at + 2) % line_bytes];
    }
}

}  // namespace

void convert_display_picture(const GpuDisplayInfo& display, s32 w, s32 h, std::vector<u32>& out) {
    size_t count = size_t(w) * size_t(h);
    if (out.size() != count) out.resize(count);
    if (!display.enabled || !display.vram) {
        std::memset(out.data(), 0, count * sizeof(u32));
        return;
    }
    for (s32 i = 0; i < h; i++) {
        u32 y = (display.y + u32(i)) % vram_lines;
        const u16* line = display.vram + size_t(y) * vram_width;
        u32* dst = out.data() + size_t(i) * size_t(w);
        if (display.colour24) convert_line24(reinterpret_cast<const u8*>(line), display.x, w, dst);
        else convert_line15(line, display.x, w, dst);
    }
}
