#include "frontend/ui/ui_text.h"

// stb_truetype's code for the whole program (the replacements' game font uses
// it too), packing with stb_rect_pack.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "frontend/ui/small_font.h"
#include "platform/sdl_render.h"

namespace {

constexpr int first_char = 32, char_count = 95;
constexpr long max_pixel_height = 4096;

struct FontState {
    bool search_done = false;
    bool found = false;
    std::vector<u8> bytes;
    stbtt_fontinfo info{};
    std::vector<std::string> candidates = ui_font_candidates();
    std::map<std::pair<SDL_Renderer*, long>, FontAtlas> atlases;
    std::map<SDL_Renderer*, FontAtlas> small;  // the fallback font's atlas per renderer
};
FontState& state() {
    static FontState s;
    return s;
}

u32 big_endian(const std::vector<u8>& b, size_t at) {
    return u32(b[at]) << 24 | u32(b[at + 1]) << 16 | u32(b[at + 2]) << 8 | b[at + 3];
}

// The font's table directory and every table it lists lie inside the file,
// so that a cut-off file is refused before its tables are read. What the
// tables hold is taken as it is: the file is the user's own choice.
bool tables_inside(const std::vector<u8>& b, int offset) {
    const size_t size = b.size();
    if (offset < 0 || size_t(offset) + 12 > size) return false;
    const size_t tables = size_t(b[size_t(offset) + 4]) << 8 | b[size_t(offset) + 5];
    if (size_t(offset) + 12 + tables * 16 > size) return false;
    for (size_t i = 0; i < tables; i++) {
        const size_t record = size_t(offset) + 12 + i * 16;
        const u64 start = big_endian(b, record + 8), length = big_endian(b, record + 12);
        if (start + length > size) return false;
    }
    return true;
}

void search_font() {
    FontState& s = state();
    s.search_done = true;
    std::vector<u8> bytes;
    for (const std::string& path : s.candidates) {
        // A font collection's header is 16 bytes before its first offset.
        if (!sdl_load_file(path.c_str(), bytes) || bytes.size() < 16) continue;
        s.bytes = std::move(bytes);
        const int offset = stbtt_GetFontOffsetForIndex(s.bytes.data(), 0);
        if (tables_inside(s.bytes, offset) && stbtt_InitFont(&s.info, s.bytes.data(), offset)) {
            s.found = true;
            return;
        }
    }
}

SDL_Texture* coverage_texture(SDL_Renderer* renderer, const std::vector<u8>& coverage, int width, int height) {
    std::vector<u32> pixels(coverage.size());
    for (size_t i = 0; i < coverage.size(); i++) pixels[i] = u32(coverage[i]) << 24 | 0xFFFFFFu;
    return sdl_texture_from_argb(renderer, pixels.data(), width, height);
}

void build_atlas(FontAtlas& atlas, SDL_Renderer* renderer, long px) {
    FontState& s = state();
    int width = 256, height = 64;
    std::vector<u8> coverage;
    for (;;) {
        coverage.assign(size_t(width) * size_t(height), 0);
        stbtt_pack_context pack;
        bool packed = false;
        if (stbtt_PackBegin(&pack, coverage.data(), width, height, width, 1, nullptr)) {
            packed = stbtt_PackFontRange(&pack, s.bytes.data(), 0, 0.8f * float(px), first_char, char_count,
                                         atlas.glyphs) != 0;
            stbtt_PackEnd(&pack);
        }
        if (packed) break;
        if (height >= 4096) return;
        if (width < 2048) width *= 2;
        else height *= 2;
    }
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&s.info, &ascent, &descent, &gap);
    const float pxf = float(px);
    const float scale = ascent != descent ? 0.8f * pxf / float(ascent - descent) : 0.0f;
    atlas.baseline = std::round(float(ascent) * scale + (pxf - 0.8f * pxf) * 0.5f);
    atlas.texture = coverage_texture(renderer, coverage, width, height);
}

// The fallback font as an atlas of 8 x 8 cells side by side; its glyphs are
// drawn scaled.
FontAtlas& small_atlas(SDL_Renderer* renderer) {
    auto [it, fresh] = state().small.try_emplace(renderer);
    FontAtlas& atlas = it->second;
    if (!fresh) return atlas;
    const int width = char_count * 8;
    std::vector<u8> coverage(size_t(width) * 8);
    for (int c = 0; c < char_count; c++) {
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                coverage[size_t(y * width + c * 8 + x)] = (small_font_rows[c][y] >> (7 - x) & 1) ? 0xFF : 0;
        stbtt_packedchar& g = atlas.glyphs[c];
        g.x0 = u16(c * 8), g.y0 = 0, g.x1 = u16(c * 8 + 8), g.y1 = 8;
        g.xoff = 0, g.yoff = 0, g.xoff2 = 8, g.yoff2 = 8, g.xadvance = 8;
    }
    atlas.texture = coverage_texture(renderer, coverage, width, 8);
    return atlas;
}

// Draws the glyphs of the text at render scale 1 x 1, with the pen from x and
// the glyphs' own origin at `base`, their pixels multiplied by gx and gy.
void draw_glyphs(SDL_Renderer* renderer, const FontAtlas& atlas, float pen, float base, float gx, float gy,
                 const char* text) {
    const SdlColor colour = sdl_render_draw_color(renderer);
    sdl_texture_set_color_mod(atlas.texture, colour.r, colour.g, colour.b);
    sdl_texture_set_alpha_mod(atlas.texture, colour.a);
    for (const char* p = text; *p; p++) {
        const int c = static_cast<unsigned char>(*p);
        if (c < first_char || c >= first_char + char_count) continue;
        const stbtt_packedchar& g = atlas.glyphs[c - first_char];
        const SdlRectI source{g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0};
        const SdlRectF dest{std::floor(pen + g.xoff * gx + 0.5f), std::floor(base + g.yoff * gy + 0.5f),
                            (g.xoff2 - g.xoff) * gx, (g.yoff2 - g.yoff) * gy};
        if (source.w > 0 && source.h > 0) sdl_render_texture(renderer, atlas.texture, &source, dest);
        pen += g.xadvance * gx;
    }
}

// A size whose pixel height under the scale is not finite or not within 1
// to 4,096 draws and measures nothing.
bool pixel_height(float size, float scale, long& px) {
    const float f = size * scale;
    if (!std::isfinite(f) || f >= float(max_pixel_height) + 0.5f) return false;
    px = std::lround(f);
    return px >= 1;
}

}  // namespace

std::vector<std::string> ui_font_candidates() {
    const char* windir = std::getenv("WINDIR");
    const std::string fonts = std::string(windir ? windir : "C:\\Windows") + "\\Fonts\\";
    return {fonts + "seguisb.ttf",
            fonts + "segoeui.ttf",
            fonts + "arial.ttf",
            "assets/font.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
            "/usr/share/fonts/TTF/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"};
}

void ui_font_search_reset(std::vector<std::string> candidates) {
    FontState& s = state();
    s.search_done = s.found = false;
    s.bytes.clear();
    s.info = stbtt_fontinfo{};
    s.candidates = std::move(candidates);
    s.atlases.clear();
    s.small.clear();
}

FontAtlas* ui_font_atlas(SDL_Renderer* renderer, float size, float& scale_y) {
    float sx, sy;
    sdl_render_scale(renderer, sx, sy);
    scale_y = sy;
    FontState& s = state();
    if (!s.search_done) search_font();
    long px;
    if (!s.found || !pixel_height(size, sy, px)) return nullptr;
    auto [it, fresh] = s.atlases.try_emplace({renderer, px});
    if (fresh) build_atlas(it->second, renderer, px);
    return it->second.texture ? &it->second : nullptr;
}

float ui_text_width(SDL_Renderer* renderer, const char* text, float size) {
    float sy;
    const FontAtlas* atlas = ui_font_atlas(renderer, size, sy);
    float width = 0;
    int chars = 0;
    for (const char* p = text; *p; p++) {
        const int c = static_cast<unsigned char>(*p);
        if (c < first_char || c >= first_char + char_count) continue;
        chars++;
        if (atlas) width += atlas->glyphs[c - first_char].xadvance;
    }
    if (atlas) return width / sy;
    long px;
    if (!std::isfinite(size) || !pixel_height(size, sy, px)) return 0;
    return float(chars) * size * 0.5f;
}

void ui_draw_text(SDL_Renderer* renderer, float x, float y, const char* text, float size) {
    if (!*text) return;
    float sx, sy;
    const FontAtlas* atlas = ui_font_atlas(renderer, size, sy);
    sdl_render_scale(renderer, sx, sy);
    long px;
    if (!atlas && !pixel_height(size, sy, px)) return;
    sdl_render_set_scale(renderer, 1, 1);
    if (atlas) {
        draw_glyphs(renderer, *atlas, std::round(x * sx), std::round(y * sy) + atlas->baseline, 1, 1, text);
    } else {
        const FontAtlas& small = small_atlas(renderer);
        const float k = size / 16;
        if (small.texture) draw_glyphs(renderer, small, x * sx, (y + size * 0.25f) * sy, k * sx, k * sy, text);
    }
    sdl_render_set_scale(renderer, sx, sy);
}

void ui_font_release(SDL_Renderer* renderer) {
    FontState& s = state();
    std::erase_if(s.atlases, [&](const auto& entry) { return entry.first.first == renderer; });
    s.small.erase(renderer);
}

int ui_font_atlas_count(SDL_Renderer* renderer) {
    const FontState& s = state();
    int n = int(s.small.count(renderer));
    for (const auto& [key, atlas] : s.atlases) n += key.first == renderer;
    return n;
}
