#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "replacements/game_font.h"
#include "replacements/texture_picture_load.h"
#include "runtime/settings.h"
#include "tests/support/machine.h"

namespace {

namespace fs = std::filesystem;

std::vector<u32> random_pixels(s32 w, s32 h, u32 seed) {
    std::vector<u32> p(size_t(w) * size_t(h));
    u32 x = seed * 2654435761u + 1;
    for (u32& px : p) {
        x = x * 1103515245u + 12345;
        px = (x >> 8) | 0x00008000u;  // green at least 128: nothing is keyed out
        x = x * 1103515245u + 12345;
        px = (px & 0x00FFFFFFu) | (x & 0xFF000000u);
    }
    return p;
}

std::string write_png(const std::string& name, const std::vector<u32>& pixels, s32 w, s32 h) {
    const std::string path = test_temp_dir("texture_picture_load") + "/" + name;
    EXPECT_NE(stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4), 0);
    return path;
}

TexturePicture record(s32 width_texels, s32 height, const std::string& path) {
    TexturePicture p;
    p.width_texels = width_texels, p.height = height, p.width_words = (width_texels + 3) / 4;
    p.words.assign(size_t(p.width_words) * size_t(height), 0x1111);
    p.path = path;
    return p;
}

// The resampling formula in plain doubles.
u32 bilinear(const std::vector<u32>& src, s32 w, s32 h, s32 W, s32 H, s32 c, s32 r) {
    double sx = ((c + 0.5) * w) / W - 0.5, sy = ((r + 0.5) * h) / H - 0.5;
    sx = std::min(std::max(sx, 0.0), double(w - 1));
    sy = std::min(std::max(sy, 0.0), double(h - 1));
    const int x0 = int(sx), y0 = int(sy), x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const double fx = sx - x0, fy = sy - y0;
    u32 out = 0;
    for (int k = 0; k < 4; k++) {
        auto ch = [&](int x, int y) { return double((src[size_t(y * w + x)] >> (8 * k)) & 0xFF); };
        const double v =
            (1 - fy) * (ch(x0, y0) * (1 - fx) + ch(x1, y0) * fx) + fy * (ch(x0, y1) * (1 - fx) + ch(x1, y1) * fx);
        out |= u32(std::min(std::max(int(v + 0.5), 0), 255)) << (8 * k);
    }
    return out;
}

TEST(TexturePictureLoad, PictureOfFourTimesTheSizeIsTakenAsItIs) {
    const std::vector<u32> pixels = random_pixels(24, 8, 1);
    TexturePicture p = record(6, 2, write_png("exact.png", pixels, 24, 8));
    ASSERT_TRUE(texture_picture_load(p));
    EXPECT_EQ(p.level0, pixels);
    EXPECT_EQ(p.level1.size(), 12u * 4u);
    EXPECT_EQ(p.level2.size(), 6u * 2u);
}

TEST(TexturePictureLoad, OtherSizesAreResampled) {
    const struct {
        s32 w, h;
    } sizes[] = {{5, 3}, {50, 17}, {24, 9}, {1, 1}, {97, 4}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        const std::vector<u32> pixels = random_pixels(s.w, s.h, u32(s.w * 31 + s.h));
        TexturePicture p = record(6, 2, write_png("resampled.png", pixels, s.w, s.h));
        ASSERT_TRUE(texture_picture_load(p));
        ASSERT_EQ(p.level0.size(), 24u * 8u);
        int wrong = 0;
        for (s32 r = 0; r < 8; r++)
            for (s32 c = 0; c < 24; c++) wrong += p.level0[size_t(r * 24 + c)] != bilinear(pixels, s.w, s.h, 24, 8, c, r);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(TexturePictureLoad, ColourKeyAroundMagenta) {
    const struct {
        u8 r, g, b;
        bool keyed;
    } cases[] = {{255, 0, 255, true}, {200, 95, 200, true},  {200, 96, 200, false}, {255, 0, 170, false},
                 {161, 0, 240, true}, {160, 0, 200, false},  {240, 0, 161, true},   {240, 50, 160, false}};
    for (const auto& c : cases) {
        std::vector<u32> px = {0x80000000u | u32(c.b) << 16 | u32(c.g) << 8 | c.r};
        const u32 before = px[0];
        picture_colour_key(px);
        EXPECT_EQ(px[0], c.keyed ? 0u : before) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(TexturePictureLoad, MipLevelsWeighColourByAlpha) {
    TexturePicture p;
    p.level0 = {0xFFFFFFFFu, 0x00000000u, 0x00000000u, 0x00000000u};  // one opaque white pixel in four
    picture_mip_level(p, 1, 2, 2);
    EXPECT_EQ(p.level1, std::vector<u32>{0x40FFFFFFu});
    // Colours weighed by alpha; a block of no alpha is 0 whatever its colours;
    // the odd last column and row (opaque junk here) are not used.
    const u32 J = 0xFF123456u;
    p.level0 = {0xFF0000FFu, 0x550000FFu, 0x12345678u, 0x00FF00FFu, 0x00000000u, 0x00BCDEF0u, J,
                0xFF00FF00u, 0x55FF0000u, 0x00000000u, 0x00000000u, 0x00000000u, 0x00000000u, J,
                J,           J,           J,           J,           J,           J,           J};
    picture_mip_level(p, 1, 7, 3);
    // Red (255 x 255 + 255 x 85 + 340) / 680 = 128, green (255 x 255 + 340) / 680 = 96,
    // blue (255 x 85 + 340) / 680 = 32, alpha (680 + 2) / 4 = 170.
    EXPECT_EQ(p.level1, (std::vector<u32>{0xAA206080u, 0x05345678u, 0u}));
    p.level0.assign(4, 0x80FFFFFF);
    p.level1 = {7};
    picture_mip_level(p, 1, 1, 4);  // too narrow: nothing is made
    EXPECT_EQ(p.level1, std::vector<u32>{7});
}

// A 16-colour letter texture whose palette entry 1 is opaque.
TexturePicture letter(u32 glyph, s32 width_texels, s32 height, s32 left, s32 top, s32 right, s32 bottom) {
    TexturePicture p = record(width_texels, height, "");
    p.glyph = glyph;
    p.palette = {0, 0x7FFF, 0x7C1F, 0xFC1F};
    p.words.assign(size_t(p.width_words) * size_t(height), 0x2222);  // the transparent magenta
    for (s32 r = top; r <= bottom; r++)
        for (s32 c = left; c <= right; c++) {
            u16& w = p.words[size_t(r * p.width_words + c / 4)];
            w = u16((w & ~(0xF << (4 * (c % 4)))) | (1 << (4 * (c % 4))));
        }
    return p;
}

TEST(TexturePictureLoad, FontLetterFillsItsOpaqueBox) {
    ASSERT_TRUE(game_font_load());
    settings.gamefont = 1;
    TexturePicture p = letter('A', 12, 10, 2, 1, 9, 8);
    ASSERT_TRUE(texture_picture_load(p));
    ASSERT_EQ(p.level0.size(), 48u * 40u);
    s32 x_min = 48, x_max = -1, y_min = 40, y_max = -1;
    for (s32 y = 0; y < 40; y++)
        for (s32 x = 0; x < 48; x++) {
            const u32 px = p.level0[size_t(y * 48 + x)];
            if (!px) continue;
            EXPECT_EQ(px & 0xFFFFFF, 0xFFFFFFu);
            x_min = std::min(x_min, x), x_max = std::max(x_max, x), y_min = std::min(y_min, y), y_max = std::max(y_max, y);
        }
    EXPECT_GE(x_min, 8);
    EXPECT_LT(x_max, 40);
    EXPECT_GE(y_min, 4);
    EXPECT_LT(y_max, 36);
    EXPECT_GT(y_max - y_min, 24);  // the letter fills the box's height
    EXPECT_EQ(p.level1.size(), 24u * 20u);
    EXPECT_EQ(p.level2.size(), 12u * 10u);

    // Nothing opaque: transparent texels and the magenta with and without its mask bit.
    TexturePicture empty = letter('A', 12, 10, 0, 0, -1, -1);
    for (u16& w : empty.words) w = 0x3320;
    EXPECT_FALSE(texture_picture_load(empty));
    EXPECT_TRUE(empty.level0.empty());

    // With the font setting off the letter needs a picture file.
    settings.gamefont = 0;
    TexturePicture off = letter('A', 12, 10, 2, 1, 9, 8);
    EXPECT_FALSE(texture_picture_load(off));
    settings.gamefont = 1;
}

TEST(TexturePictureLoad, UnreadablePictureFailsAndKeepsTheLevels) {
    TexturePicture p = record(4, 4, (fs::path(test_temp_dir("texture_picture_load")) / "missing.png").string());
    p.level0 = {1, 2, 3};
    EXPECT_FALSE(texture_picture_load(p));
    EXPECT_EQ(p.level0, (std::vector<u32>{1, 2, 3}));
    TexturePicture none = record(4, 4, "");
    EXPECT_FALSE(texture_picture_load(none));
}

}  // namespace
