// UI text in a TrueType font found on the system, drawn into any SDL renderer
// in its logical units (before its render scale); one glyph atlas per renderer
// and pixel height. Without a font the program's own 8 x 8 font stands in,
// characters size / 2 wide. Only the characters 32 to 126 are drawn and
// measured; other bytes are skipped.
#pragma once
#include <string>
#include <vector>

#include <stb/stb_truetype.h>

struct SDL_Renderer;
struct SDL_Texture;

struct FontAtlas {
    SDL_Texture* texture = nullptr;  // null when the build failed (not retried)
    stbtt_packedchar glyphs[95] = {};  // characters 32 to 126, in pixels
    float baseline = 0;                // from the top of the line, in pixels
};

// The atlas of the renderer at the pixel height that `size` has under its
// render scale; writes the vertical render scale to `scale_y`. Null when there
// is no font, the build failed, or the size is not finite or its pixel height
// is not within 1 to 4,096.
FontAtlas* ui_font_atlas(SDL_Renderer* renderer, float size, float& scale_y);
// The width of the text at line height `size`, in logical units.
float ui_text_width(SDL_Renderer* renderer, const char* text, float size);
// Draws the text with the top of its line at y and its pen at x, in the
// renderer's draw colour; the render scale is left as it was.
void ui_draw_text(SDL_Renderer* renderer, float x, float y, const char* text, float size);

// The font files tried in order: the Windows fonts, assets/font.ttf, then
// common Linux paths.
std::vector<std::string> ui_font_candidates();
// Forgets the font and every atlas and searches `candidates` on next use, for
// tests.
void ui_font_search_reset(std::vector<std::string> candidates);
// Forgets every atlas made for the renderer (the renderer owns their textures).
void ui_font_release(SDL_Renderer* renderer);
// How many atlases (the fallback font's included) are kept for the renderer.
int ui_font_atlas_count(SDL_Renderer* renderer);
