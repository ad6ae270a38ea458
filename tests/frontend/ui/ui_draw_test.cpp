// UI text and pictures on SDL's software renderer over an ARGB surface,
// checked on the surface's pixels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "frontend/ui/ui_picture_table.h"
#include "frontend/ui/ui_pictures.h"
#include "frontend/ui/ui_text.h"
#include "frontend/ui/ui_textures.h"

namespace {

struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    Canvas(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    }
    ~Canvas() {
        ui_release_textures(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    u32 at(int x, int y) const {
        return static_cast<const u32*>(surface->pixels)[y * (surface->pitch / 4) + x];
    }
    std::vector<u32> pixels() const {
        SDL_RenderPresent(renderer);
        std::vector<u32> out;
        for (int y = 0; y < surface->h; y++)
            for (int x = 0; x < surface->w; x++) out.push_back(at(x, y));
        return out;
    }
    // The smallest rectangle holding every pixel that is not transparent black.
    SDL_Rect drawn() const {
        SDL_RenderPresent(renderer);
        int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
        for (int y = 0; y < surface->h; y++)
            for (int x = 0; x < surface->w; x++)
                if (at(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
};

class UiDraw : public ::testing::Test {
protected:
    void SetUp() override { ui_font_search_reset(ui_font_candidates()); }
    void TearDown() override { ui_font_search_reset(ui_font_candidates()); }
    static bool system_font() {
        float sy;
        Canvas probe(8, 8);
        return ui_font_atlas(probe.renderer, 16, sy) != nullptr;
    }
};

TEST_F(UiDraw, BytesOutsideThePrintableRangeAreNeitherDrawnNorMeasured) {
    for (bool font : {true, false}) {
        if (!font) ui_font_search_reset({"/nonexistent/font.ttf"});
        else if (!system_font()) continue;
        Canvas plain(200, 40), odd(200, 40);
        const char* with_odd = "A\x01" "B\x1f\x7f" "C\x80\xff";
        EXPECT_EQ(ui_text_width(odd.renderer, with_odd, 20), ui_text_width(plain.renderer, "ABC", 20)) << font;
        EXPECT_GT(ui_text_width(plain.renderer, "ABC", 20), 20.0f);
        ui_draw_text(plain.renderer, 5, 5, "ABC", 20);
        ui_draw_text(odd.renderer, 5, 5, with_odd, 20);
        EXPECT_EQ(odd.pixels(), plain.pixels()) << font;
        EXPECT_GT(plain.drawn().w, 20) << font;
    }
}

TEST_F(UiDraw, EmptyTextDrawsNothingAndTheRenderScaleIsKept) {
    Canvas c(64, 64);
    SDL_RenderSetScale(c.renderer, 1.5f, 2.0f);
    EXPECT_EQ(ui_text_width(c.renderer, "", 18), 0.0f);
    ui_draw_text(c.renderer, 4, 4, "", 18);
    EXPECT_EQ(c.drawn().w, 0);
    ui_draw_text(c.renderer, 4, 4, "Hi", 18);
    EXPECT_GT(c.drawn().w, 0);
    float sx, sy;
    SDL_RenderGetScale(c.renderer, &sx, &sy);
    EXPECT_EQ(sx, 1.5f);
    EXPECT_EQ(sy, 2.0f);
}

TEST_F(UiDraw, OneSizeOnTwoRenderScalesGivesTwoAtlases) {
    if (!system_font()) GTEST_SKIP() << "no TrueType font on this system";
    Canvas one(300, 100), two(300, 100);
    SDL_RenderSetScale(two.renderer, 2, 2);
    float sy1, sy2;
    const FontAtlas* a = ui_font_atlas(one.renderer, 20, sy1);
    const FontAtlas* b = ui_font_atlas(two.renderer, 20, sy2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(sy1, 1.0f);
    EXPECT_EQ(sy2, 2.0f);
    const stbtt_packedchar& ha = a->glyphs['H' - 32];
    const stbtt_packedchar& hb = b->glyphs['H' - 32];
    EXPECT_NEAR((hb.yoff2 - hb.yoff) / (ha.yoff2 - ha.yoff), 2.0, 0.15);
    EXPECT_NEAR(b->baseline / a->baseline, 2.0, 0.15);
    // Widths are in logical units either way.
    EXPECT_NEAR(ui_text_width(two.renderer, "Hello", 20), ui_text_width(one.renderer, "Hello", 20), 1.0);
    // The text of the doubled renderer covers about twice the pixels each way.
    ui_draw_text(one.renderer, 10, 10, "Hello", 20);
    ui_draw_text(two.renderer, 10, 10, "Hello", 20);
    EXPECT_NEAR(double(two.drawn().h) / one.drawn().h, 2.0, 0.2);
    EXPECT_NEAR(two.drawn().x, 2 * one.drawn().x, 2);
}

TEST_F(UiDraw, WithoutAFontTheSmallFontTakesHalfTheSizeACharacter) {
    ui_font_search_reset({"/nonexistent/a.ttf", "/nonexistent/b.ttf"});
    Canvas c(200, 60);
    float sy;
    EXPECT_EQ(ui_font_atlas(c.renderer, 18, sy), nullptr);
    EXPECT_EQ(ui_text_width(c.renderer, "0123456789", 18), 90.0f);
    SDL_SetRenderDrawColor(c.renderer, 255, 0, 0, 255);
    ui_draw_text(c.renderer, 20, 10, "0123456789", 18);
    const SDL_Rect r = c.drawn();
    // Ten 9 x 9 cells from (20, 14.5): the ink stays inside and reaches most of it.
    EXPECT_GE(r.x, 20);
    EXPECT_LE(r.x + r.w, 110);
    EXPECT_GT(r.w, 75);
    EXPECT_GE(r.y, 14);
    EXPECT_LE(r.y + r.h, 24);
    bool red = false;
    for (int y = r.y; y < r.y + r.h; y++)
        for (int x = r.x; x < r.x + r.w; x++) red |= c.at(x, y) == 0xFFFF0000u;
    EXPECT_TRUE(red);
}

TEST_F(UiDraw, AFontFileThatDoesNotLoadMovesOnToTheNextCandidate) {
    if (!system_font()) GTEST_SKIP() << "no TrueType font on this system";
    const std::string junk = ::testing::TempDir() + "/junk_font.ttf";
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("not a font at all", f);
    std::fclose(f);
    std::vector<std::string> list = {junk};
    for (const std::string& c : ui_font_candidates()) list.push_back(c);
    ui_font_search_reset(list);
    Canvas c(8, 8);
    float sy;
    EXPECT_NE(ui_font_atlas(c.renderer, 16, sy), nullptr);
    std::remove(junk.c_str());
}

// Sizes that are not finite or pass 4,096 pixels draw nothing.
TEST_F(UiDraw, UnusableSizesDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (bool font : {true, false}) {
        if (!font) ui_font_search_reset({"/nonexistent/font.ttf"});
        for (float size : {nan, inf, -inf, 5000.0f, 1e30f}) {
            Canvas c(64, 64);
            ui_draw_text(c.renderer, 0, 0, "Ab", size);
            EXPECT_FALSE(ui_draw_picture(c.renderer, "xbox_lb", 0, 0, size)) << size;
            EXPECT_EQ(c.drawn().w, 0) << size;
            EXPECT_EQ(ui_text_width(c.renderer, "Ab", size), 0.0f) << size;
        }
        // A render scale counts: 3,000 units at scale 2 are 6,000 pixels.
        Canvas scaled(16, 16);
        SDL_RenderSetScale(scaled.renderer, 2, 2);
        EXPECT_FALSE(ui_draw_picture(scaled.renderer, "xbox_lb", 0, 0, 3000));
    }
}

TEST_F(UiDraw, ThePictureTableHoldsEveryNameOnceInByteOrder) {
    ASSERT_EQ(ui_picture_count, 183);
    for (int i = 0; i < ui_picture_count; i++) {
        const UiPictureRow& row = ui_picture_table[i];
        if (i > 0) EXPECT_LT(std::strcmp(ui_picture_table[i - 1].name, row.name), 0) << row.name;
        const UiPicture* p = ui_picture_pixels(row.name);
        ASSERT_NE(p, nullptr) << row.name;
        EXPECT_EQ(p->width, 128);
        EXPECT_EQ(p->height, 128);
        EXPECT_EQ(p->rgba.size(), 128u * 128u * 4u);
    }
    EXPECT_FALSE(ui_picture_exists("keyboard_keypad_5"));
    EXPECT_FALSE(ui_picture_exists(""));
    EXPECT_TRUE(ui_picture_exists("keyboard_return"));
}

TEST_F(UiDraw, PicturesAreDrawnAtTheirPixelSize) {
    Canvas c(128, 128);
    SDL_RenderSetScale(c.renderer, 2, 2);
    EXPECT_TRUE(ui_draw_picture(c.renderer, "keyboard_space", 10.2f, 20.4f, 16));
    const SDL_Rect r = c.drawn();
    // A keycap fills its square but for a rounded, transparent margin.
    EXPECT_GE(r.x, 20);
    EXPECT_GE(r.y, 41);
    EXPECT_LE(r.x + r.w, 20 + 32);
    EXPECT_LE(r.y + r.h, 41 + 32);
    EXPECT_GT(r.w, 26);
    EXPECT_EQ(ui_picture_texture_count(c.renderer), 1);
    EXPECT_FALSE(ui_draw_picture(c.renderer, "no_such_picture", 0, 0, 16));
    EXPECT_EQ(ui_picture_texture_count(c.renderer), 1);
}

TEST_F(UiDraw, ASizeRoundingToNoPixelsDrawsOnePixel) {
    Canvas c(16, 16);
    EXPECT_TRUE(ui_draw_picture(c.renderer, "xbox_button_color_a", 5, 7, 0.3f));
    const SDL_Rect r = c.drawn();
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.y, 7);
    EXPECT_EQ(r.w, 1);
    EXPECT_EQ(r.h, 1);
}

TEST_F(UiDraw, TheDrawColoursAlphaAloneFadesAPicture) {
    Canvas opaque(64, 64);
    ui_draw_picture(opaque.renderer, "keyboard_space", 0, 0, 64);
    const u32 full = opaque.at(32, 8);  // the keycap's face
    ASSERT_EQ(full >> 24, 0xFFu);
    std::vector<u32> faded;
    for (SDL_Color colour : {SDL_Color{255, 255, 255, 128}, SDL_Color{0, 0, 0, 128}, SDL_Color{255, 0, 40, 128}}) {
        Canvas c(64, 64);
        SDL_SetRenderDrawColor(c.renderer, colour.r, colour.g, colour.b, colour.a);
        ui_draw_picture(c.renderer, "keyboard_space", 0, 0, 64);
        SDL_RenderPresent(c.renderer);
        faded.push_back(c.at(32, 8));
        // Half of the face's colour over transparent black, half its alpha.
        EXPECT_NEAR(int(faded.back() >> 24), 128, 1);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(faded.back() >> shift & 0xFF), int(full >> shift & 0xFF) * 128 / 255, 1) << shift;
    }
    EXPECT_EQ(faded[1], faded[0]);
    EXPECT_EQ(faded[2], faded[0]);
}

TEST_F(UiDraw, AReleasedRendererStartsAfresh) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* first = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(first, 255, 255, 255, 255);
    ui_draw_text(first, 0, 0, "Ab", 16);
    ui_draw_picture(first, "keyboard_a", 32, 0, 16);
    EXPECT_GE(ui_font_atlas_count(first), 1);
    EXPECT_EQ(ui_picture_texture_count(first), 1);
    ui_release_textures(first);
    EXPECT_EQ(ui_font_atlas_count(first), 0);
    EXPECT_EQ(ui_picture_texture_count(first), 0);
    SDL_DestroyRenderer(first);

    // A new renderer, most likely at the old one's address, builds its own.
    SDL_FillRect(surface, nullptr, 0);
    SDL_Renderer* second = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(second, 255, 255, 255, 255);
    ui_draw_text(second, 0, 0, "Ab", 16);
    ui_draw_picture(second, "keyboard_a", 32, 0, 16);
    SDL_RenderPresent(second);
    bool text = false, picture = false;
    const u32* px = static_cast<const u32*>(surface->pixels);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 32; x++) text |= px[y * 64 + x] != 0, picture |= px[y * 64 + 32 + x] != 0;
    EXPECT_TRUE(text);
    EXPECT_TRUE(picture);
    EXPECT_EQ(ui_picture_texture_count(second), 1);
    ui_release_textures(second);
    SDL_DestroyRenderer(second);
    SDL_FreeSurface(surface);
}

}  // namespace
