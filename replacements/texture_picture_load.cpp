#include "replacements/texture_picture_load.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "replacements/game_font.h"
#include "replacements/picture_file.h"
#include "runtime/settings.h"

namespace {

// The palette index of texel (c, r).
u32 texel(const TexturePicture& p, s32 c, s32 r) {
    const u16 word = p.words[size_t(r) * size_t(p.width_words) + size_t(p.is_8bit ? c / 2 : c / 4)];
    return p.is_8bit ? (word >> (8 * (c % 2))) & 0xFF : (word >> (4 * (c % 4))) & 0xF;
}

bool load_letter(TexturePicture& p) {
    if (p.height <= 0 || p.width_texels <= 0) return false;
    // The game letter's opaque texels: a palette entry that is neither 0 nor
    // the transparent magenta.
    s32 top = -1, bottom = -1, left = p.width_texels, right = -1;
    for (s32 r = 0; r < p.height; r++)
        for (s32 c = 0; c < p.width_texels && size_t(c / (p.is_8bit ? 2 : 4)) < size_t(p.width_words); c++) {
            const u32 i = texel(p, c, r);
            if (i >= p.palette.size()) continue;
            const u16 colour = p.palette[i] & 0x7FFF;
            if (colour == 0 || colour == 0x7C1F) continue;
            if (top < 0) top = r;
            bottom = r;
            left = std::min(left, c);
            right = std::max(right, c);
        }
    if (top < 0) return false;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&game_font_info, int(p.glyph), 1.0f, 1.0f, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return false;
    const s32 bh = (bottom - top) * 4 + 4, bw = (right - left) * 4 + 4;
    const float sy = float(bh) / float(y1 - y0);
    const float sx = std::min(sy, float(bw) / float(x1 - x0));
    stbtt_GetCodepointBitmapBox(&game_font_info, int(p.glyph), sx, sy, &x0, &y0, &x1, &y1);
    const s32 gw = x1 - x0, gh = y1 - y0;
    if (gw <= 0 || gh <= 0) return false;
    std::vector<u8> letter(size_t(gw) * size_t(gh), 0);
    stbtt_MakeCodepointBitmap(&game_font_info, letter.data(), gw, gh, gw, sx, sy, int(p.glyph));
    const s32 width = p.width_texels * 4, height = p.height * 4;
    p.level0.assign(size_t(width) * size_t(height), 0);
    const s32 oy = (bh - gh) / 2 + top * 4, ox = (bw - gw) / 2 + left * 4;
    for (s32 y = 0; y < gh; y++)
        for (s32 x = 0; x < gw; x++) {
            const u8 a = letter[size_t(y) * size_t(gw) + size_t(x)];
            const s32 px = ox + x, py = oy + y;
            // The rasteriser's box may be a pixel wider than the target box;
            // the letter stays inside the game letter's texels.
            if (a == 0 || px < left * 4 || py < top * 4 || px >= left * 4 + bw || py >= top * 4 + bh) continue;
            if (px >= width || py >= height) continue;
            p.level0[size_t(py) * size_t(width) + size_t(px)] = u32(a) << 24 | 0xFFFFFF;
        }
    picture_mip_level(p, 1, width, height);
    picture_mip_level(p, 2, width / 2, height / 2);
    return true;
}

}  // namespace

void picture_colour_key(std::vector<u32>& pixels) {
    for (u32& px : pixels) {
        const s32 r = px & 0xFF, g = (px >> 8) & 0xFF, b = (px >> 16) & 0xFF;
        if (r > 160 && b > 160 && std::abs(r - b) <= 79 && g < 96) px = 0;
    }
}

std::vector<u32> picture_resample(const std::vector<u32>& pixels, s32 w, s32 h, s32 width, s32 height) {
    std::vector<u32> out(size_t(width) * size_t(height));
    for (s32 r = 0; r < height; r++) {
        const double sy = std::clamp(((r + 0.5) * h) / height - 0.5, 0.0, double(h - 1));
        const s32 y0 = s32(sy), y1 = std::min(y0 + 1, h - 1);
        const double fy = sy - y0;
        for (s32 c = 0; c < width; c++) {
            const double sx = std::clamp(((c + 0.5) * w) / width - 0.5, 0.0, double(w - 1));
            const s32 x0 = s32(sx), x1 = std::min(x0 + 1, w - 1);
            const double fx = sx - x0;
            const u32 p00 = pixels[size_t(y0) * size_t(w) + size_t(x0)], p10 = pixels[size_t(y0) * size_t(w) + size_t(x1)];
            const u32 p01 = pixels[size_t(y1) * size_t(w) + size_t(x0)], p11 = pixels[size_t(y1) * size_t(w) + size_t(x1)];
            u32 result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                auto ch = [&](u32 px) { return double((px >> shift) & 0xFF); };
                const double v = (1 - fy) * (ch(p00) * (1 - fx) + ch(p10) * fx) + fy * (ch(p01) * (1 - fx) + ch(p11) * fx);
                result |= u32(std::clamp(s32(v + 0.5), 0, 255)) << shift;
            }
            out[size_t(r) * size_t(width) + size_t(c)] = result;
        }
    }
    return out;
}

void picture_mip_level(TexturePicture& p, int n, s32 width, s32 height) {
    const std::vector<u32>& src = n == 1 ? p.level0 : p.level1;
    std::vector<u32>& dst = n == 1 ? p.level1 : p.level2;
    if (width < 2 || height < 2) return;
    const s32 tw = width / 2, th = height / 2;
    dst.assign(size_t(tw) * size_t(th), 0);
    for (s32 y = 0; y < th; y++)
        for (s32 x = 0; x < tw; x++) {
            const u32 s[4] = {src[size_t(2 * y) * size_t(width) + size_t(2 * x)],
                              src[size_t(2 * y) * size_t(width) + size_t(2 * x + 1)],
                              src[size_t(2 * y + 1) * size_t(width) + size_t(2 * x)],
                              src[size_t(2 * y + 1) * size_t(width) + size_t(2 * x + 1)]};
            u32 alpha_sum = 0;
            for (u32 px : s) alpha_sum += px >> 24;
            if (alpha_sum == 0) continue;
            u32 result = ((alpha_sum + 2) / 4) << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                u32 sum = 0;
                for (u32 px : s) sum += ((px >> shift) & 0xFF) * (px >> 24);
                result |= ((sum + alpha_sum / 2) / alpha_sum) << shift;
            }
            dst[size_t(y) * size_t(tw) + size_t(x)] = result;
        }
}

bool texture_picture_load(TexturePicture& p) {
    if (p.glyph && settings.gamefont && game_font_load() && stbtt_FindGlyphIndex(&game_font_info, int(p.glyph)))
        return load_letter(p);
    if (p.path.empty()) return false;
    std::vector<u32> pixels;
    s32 w = 0, h = 0;
    if (!decode_picture_file(std::filesystem::u8path(p.path), pixels, w, h) || w <= 0 || h <= 0) return false;
    picture_colour_key(pixels);
    const s32 width = p.width_texels * 4, height = p.height * 4;
    if (w == width && h == height) p.level0 = std::move(pixels);
    else p.level0 = picture_resample(pixels, w, h, width, height);
    picture_mip_level(p, 1, width, height);
    picture_mip_level(p, 2, width / 2, height / 2);
    return true;
}
