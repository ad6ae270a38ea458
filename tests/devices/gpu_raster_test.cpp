// The software rasteriser: coverage and fill rules, the pixel write with its
// mask and blend rules, texels, modulation, rectangles and lines. The span
// rasteriser is also checked against a plain per-pixel evaluation of the same
// rules over many random primitives.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "devices/gpu_raster.h"
#include "tests/devices/gpu_test_util.h"

namespace {

// The pixels of VRAM that differ from `value`.
std::set<std::pair<s32, s32>> pixels_not(u16 value) {
    std::set<std::pair<s32, s32>> out;
    for (s32 y = 0; y < 512; y++)
        for (s32 x = 0; x < 1024; x++)
            if (pixel(x, y) != value) out.insert({x, y});
    return out;
}

GpuVertex vtx(s32 x, s32 y, u32 r = 255, u32 g = 255, u32 b = 255, u32 u = 0, u32 v = 0) {
    return GpuVertex{x, y, r, g, b, u, v};
}

const GpuTexture no_texture{};

// ---- A plain per-pixel evaluation of the drawing rules, on its own VRAM. ----

std::vector<u16> ref_vram;
u16& ref_at(s32 x, s32 y) { return ref_vram[size_t(y & 511) * 1024 + size_t(x & 1023)]; }

void ref_plot(s32 x, s32 y, u16 f, bool semi) {
    const GpuDrawState& d = gpu.draw;
    if (x < d.area_x1 || x > d.area_x2 || y < d.area_y1 || y > d.area_y2) return;
    u16& dst = ref_at(x, y);
    const u16 b = dst;
    if (d.check_mask && (b & 0x8000)) return;
    if (gpu.mask_only && !(b & 0x8000)) return;
    if (semi) {
        u16 out = f & 0x8000;
        for (int shift = 0; shift < 15; shift += 5) {
            const s32 bc = (b >> shift) & 31, fc = (f >> shift) & 31;
            s32 c = 0;
            switch (d.semi_mode) {
                case 0: c = (bc + fc) >> 1; break;
                case 1: c = std::min(bc + fc, 31); break;
                case 2: c = std::max(bc - fc, 0); break;
                default: c = std::min(bc + (fc >> 2), 31); break;
            }
            out = u16(out | (c << shift));
        }
        f = out;
    }
    dst = u16(f | (d.set_mask ? 0x8000 : 0));
}

// Returns false for a transparent texel.
bool ref_texel(const GpuTexture& t, u32 u, u32 v, u16& texel) {
    const GpuDrawState& d = gpu.draw;
    const u32 uu = ((u & ~(d.window_mask_x * 8)) & 0xFF) | ((d.window_offset_x & d.window_mask_x) * 8);
    const u32 vv = ((v & ~(d.window_mask_y * 8)) & 0xFF) | ((d.window_offset_y & d.window_mask_y) * 8);
    if (t.depth == 0) {
        const u16 word = ref_at(s32(t.page_x + (uu >> 2)), s32(t.page_y + vv));
        texel = ref_at(s32(t.clut_x + ((word >> ((u & 3) * 4)) & 0xF)), s32(t.clut_y));
    } else if (t.depth == 1) {
        const u16 word = ref_at(s32(t.page_x + (uu >> 1)), s32(t.page_y + vv));
        texel = ref_at(s32(t.clut_x + ((word >> ((u & 1) * 8)) & 0xFF)), s32(t.clut_y));
    } else {
        texel = ref_at(s32(t.page_x + uu), s32(t.page_y + vv));
    }
    return texel != 0;
}

void ref_textured_plot(s32 x, s32 y, const GpuTexture& t, u32 u, u32 v, u32 r, u32 g, u32 b, GpuPrimFlags f) {
    u16 texel;
    if (!ref_texel(t, u, v, texel)) return;
    u16 out = texel;
    if (!f.raw) {
        const u32 c[3] = {r, g, b};
        out = texel & 0x8000;
        for (int i = 0; i < 3; i++) {
            const u32 tc = (texel >> (5 * i)) & 31;
            out = u16(out | ((std::min<u32>((tc * 8 * c[i]) >> 7, 255) >> 3) << (5 * i)));
        }
    }
    ref_plot(x, y, out, f.semi && (texel & 0x8000));
}

void ref_triangle(GpuVertex v0, GpuVertex v1, GpuVertex v2, GpuPrimFlags f, const GpuTexture& t) {
    s64 a = (s64(v1.x) - v0.x) * (s64(v2.y) - v0.y) - (s64(v2.x) - v0.x) * (s64(v1.y) - v0.y);
    if (a == 0) return;
    if (a < 0) {
        std::swap(v1, v2);
        a = -a;
    }
    const s32 min_x = std::min({v0.x, v1.x, v2.x}), max_x = std::max({v0.x, v1.x, v2.x});
    const s32 min_y = std::min({v0.y, v1.y, v2.y}), max_y = std::max({v0.y, v1.y, v2.y});
    if (max_x - min_x >= 1024 || max_y - min_y >= 512) return;
    const GpuDrawState& d = gpu.draw;
    const GpuVertex* p[3] = {&v0, &v1, &v2};
    auto edge = [](const GpuVertex& from, const GpuVertex& to, s32 x, s32 y) {
        return (s64(to.x) - from.x) * (s64(y) - from.y) - (s64(to.y) - from.y) * (s64(x) - from.x);
    };
    auto bias = [](const GpuVertex& from, const GpuVertex& to) {
        return (to.y > from.y || (to.y == from.y && to.x <= from.x)) ? 1 : 0;
    };
    for (s32 y = std::max(min_y, d.area_y1); y <= std::min(max_y, d.area_y2 + 1) - 1; y++) {
        for (s32 x = std::max(min_x, d.area_x1); x <= std::min(max_x, d.area_x2 + 1) - 1; x++) {
            const s64 e2 = edge(v0, v1, x, y), e0 = edge(v1, v2, x, y), e1 = edge(v2, v0, x, y);
            if (e2 < bias(v0, v1) || e0 < bias(v1, v2) || e1 < bias(v2, v0)) continue;
            auto lerp = [&](u32 GpuVertex::*c, bool rounded) {
                return u32((e0 * (p[0]->*c) + e1 * (p[1]->*c) + e2 * (p[2]->*c) + (rounded ? a / 2 : 0)) / a);
            };
            const u32 r = f.gouraud ? lerp(&GpuVertex::r, true) : v0.r;
            const u32 g = f.gouraud ? lerp(&GpuVertex::g, true) : v0.g;
            const u32 b = f.gouraud ? lerp(&GpuVertex::b, true) : v0.b;
            if (f.textured) {
                ref_textured_plot(x, y, t, lerp(&GpuVertex::u, false), lerp(&GpuVertex::v, false), r, g, b, f);
            } else {
                ref_plot(x, y, u16((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10)), f.semi);
            }
        }
    }
}

void ref_rect(s32 x, s32 y, s32 w, s32 h, u32 colour, u32 u, u32 v, GpuPrimFlags f, const GpuTexture& t) {
    const u32 r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    for (s32 row = 0; row < h; row++) {
        for (s32 col = 0; col < w; col++) {
            if (!f.textured) {
                ref_plot(x + col, y + row, u16((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10)), f.semi);
                continue;
            }
            const u32 tu = gpu.draw.flip_x ? u - u32(col) : u + u32(col);
            const u32 tv = gpu.draw.flip_y ? v - u32(row) : v + u32(row);
            ref_textured_plot(x + col, y + row, t, tu, tv, r, g, b, f);
        }
    }
}

}  // namespace

TEST(GpuRaster, TriangleCoverageFollowsTheTopLeftRule) {
    gpu_test_reset();
    const std::set<std::pair<s32, s32>> want = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1},
                                                {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}};
    gpu_raster_triangle(vtx(0, 0), vtx(4, 0), vtx(0, 4), {}, no_texture);
    EXPECT_EQ(pixels_not(0), want);
    gpu_test_reset();
    gpu_raster_triangle(vtx(0, 0), vtx(0, 4), vtx(4, 0), {}, no_texture);  // clockwise
    EXPECT_EQ(pixels_not(0), want);
}

TEST(GpuRaster, TrianglesSharingAnEdgeNeverBothDrawAPixel) {
    // Additive blending over black shows any pixel drawn twice.
    std::mt19937 rng(7);
    std::uniform_int_distribution<s32> coord(0, 60);
    for (int round = 0; round < 200; round++) {
        gpu_test_reset();
        gp0({0xE1000020});  // mode 1: B + F
        const GpuVertex a = vtx(coord(rng), coord(rng), 8, 8, 8), b = vtx(coord(rng), coord(rng), 8, 8, 8);
        const GpuVertex c = vtx(coord(rng), coord(rng), 8, 8, 8), d = vtx(coord(rng), coord(rng), 8, 8, 8);
        auto side = [&](const GpuVertex& p) { return s64(c.x - a.x) * (p.y - a.y) - s64(c.y - a.y) * (p.x - a.x); };
        if (side(b) * side(d) >= 0) continue;  // b and d must lie on opposite sides of a-c
        const GpuPrimFlags semi{false, false, false, true};
        gpu_raster_triangle(a, b, c, semi, no_texture);
        gpu_raster_triangle(a, c, d, semi, no_texture);  // shares a-c
        for (u16 p : gpu_vram) ASSERT_LE(p & 31, 1) << "round " << round;
    }
}

TEST(GpuRaster, PrimitivesTooLargeForTheHardwareAreDropped) {
    struct Case {
        s32 w, h;
        bool drawn;
    };
    for (const Case& c : {Case{1023, 100, true}, Case{1024, 100, false}, Case{100, 511, true}, Case{100, 512, false}}) {
        gpu_test_reset();
        gpu_raster_triangle(vtx(-10, -10), vtx(-10 + c.w, -10), vtx(-10, -10 + c.h), {}, no_texture);
        EXPECT_EQ(pixel(0, 0) != 0, c.drawn) << c.w << "x" << c.h;
    }
}

TEST(GpuRaster, ThePixelWriteAppliesMaskAndBlendRules) {
    struct Case {
        u32 e1, e6;
        u16 back, front;
        bool semi;
        u16 want;
    };
    const Case cases[] = {
        {0x00, 0, 3 | (20 << 5) | (31 << 10), 10 | (8 << 5) | (31 << 10), true, 6 | (14 << 5) | (31 << 10)},
        {0x20, 0, 3 | (20 << 5) | (30 << 10), 10 | (8 << 5) | (8 << 10), true, 13 | (28 << 5) | (31 << 10)},
        {0x40, 0, 3 | (20 << 5) | (31 << 10), 10 | (8 << 5) | (31 << 10), true, 0 | (12 << 5) | (0 << 10)},
        {0x60, 0, 30 | (20 << 5) | (3 << 10), 8 | (8 << 5) | (31 << 10), true, 31 | (22 << 5) | (10 << 10)},
        {0x40, 0, 0x8000 | 5, 0x0003, true, 2},       // bit 15 comes from the new value
        {0x00, 0, 0x1234, 0x8421, false, 0x8421},      // opaque
        {0x00, 1, 0x1234, 0x0421, false, 0x8421},      // set-mask
        {0x00, 2, 0x8234, 0x0421, false, 0x8234},      // check-mask refuses
        {0x00, 2, 0x0234, 0x0421, false, 0x0421},
        {0x00, 4, 0x0234, 0x0421, false, 0x0234},      // mask-only refuses unmasked
        {0x00, 4, 0x8234, 0x0421, false, 0x0421},
    };
    for (const Case& c : cases) {
        gpu_test_reset();
        gp0({0xE1000000 | c.e1, 0xE6000000 | c.e6});
        vram_at(10, 10) = c.back;
        gpu_plot_pixel(10, 10, c.front, c.semi);
        EXPECT_EQ(pixel(10, 10), c.want) << std::hex << c.e1 << " " << c.e6 << " " << c.back;
    }
    gpu_test_reset();
    gp0({0xE3000000 | (10 << 10) | 10, 0xE4000000 | (20 << 10) | 20});
    for (auto [x, y] : {std::pair{9, 15}, {21, 15}, {15, 9}, {15, 21}}) gpu_plot_pixel(x, y, 0x7FFF, false);
    for (auto [x, y] : {std::pair{10, 10}, {20, 20}}) gpu_plot_pixel(x, y, 0x7FFF, false);
    EXPECT_EQ(pixels_not(0), (std::set<std::pair<s32, s32>>{{10, 10}, {20, 20}}));
}

TEST(GpuRaster, TexelsAreLookedUpTransparencyAndModulationApplied) {
    gpu_test_reset();
    // 4-bit page at 64,0 with its palette at 0,500; 8-bit page at 128,0 with
    // its palette at 0,501; 15-bit texels at 200,0.
    const GpuTexture t4{64, 0, 0, 0, 500}, t8{128, 0, 1, 0, 501}, t15{200, 0, 2, 0, 0};
    const GpuPrimFlags raw{false, true, true, false}, semi_raw{false, true, true, true};
    vram_fill_all(0);
    vram_at(64, 0) = 0x3210;
    for (u16 i = 1; i < 16; i++) vram_at(i, 500) = i;
    vram_at(2, 500) = 0x8000;
    vram_at(128, 0) = 0x0701;
    vram_at(1, 501) = 0x7C1F;
    vram_at(200, 0) = 0x8210;
    for (s32 x = 300; x < 310; x++) vram_at(x, 300) = 0x7FFF;

    gpu_raster_rect(300, 300, 4, 1, 0, 0, 0, raw, t4);
    EXPECT_EQ(pixel(300, 300), 0x7FFF);  // index 0 -> palette entry 0000h: not drawn
    EXPECT_EQ(pixel(301, 300), 1);
    EXPECT_EQ(pixel(302, 300), 0x8000);
    EXPECT_EQ(pixel(303, 300), 3);
    gp0({0xE1000020});  // additive
    gpu_raster_rect(300, 300, 4, 1, 0, 0, 0, semi_raw, t4);
    EXPECT_EQ(pixel(301, 300), 1);        // not semi-transparent without bit 15: replaced
    EXPECT_EQ(pixel(302, 300), 0x8000);   // 8000h over 8000h, added: black, mask bit kept
    gpu_raster_rect(304, 300, 2, 1, 0, 0, 0, raw, t8);
    EXPECT_EQ(pixel(304, 300), 0x7C1F);
    EXPECT_EQ(pixel(305, 300), 0x7FFF);   // index 7 -> 0000h
    gpu_raster_rect(306, 300, 1, 1, 0, 0, 0, raw, t15);
    EXPECT_EQ(pixel(306, 300), 0x8210);

    // Modulation: 80h reproduces the texel, FFh nearly doubles it and saturates.
    const GpuPrimFlags modulated{false, true, false, false};
    vram_at(200, 0) = 10 | (20 << 5) | (31 << 10);
    gpu_raster_rect(307, 300, 1, 1, 0x808080, 0, 0, modulated, t15);
    EXPECT_EQ(pixel(307, 300), 10 | (20 << 5) | (31 << 10));
    gpu_raster_rect(308, 300, 1, 1, 0xFF40FF, 0, 0, modulated, t15);
    EXPECT_EQ(pixel(308, 300), 19 | (10 << 5) | (31 << 10));
    gpu_raster_rect(309, 300, 1, 1, 0x123456, 0, 0, raw, t15);  // raw ignores the colour
    EXPECT_EQ(pixel(309, 300), 10 | (20 << 5) | (31 << 10));
}

TEST(GpuRaster, RectanglesReadTexelsBackwardsWhenFlipped) {
    gpu_test_reset();
    for (u16 u = 0; u < 20; u++) vram_at(640 + u, 0) = u16(100 + u);
    const GpuTexture t15{640, 0, 2, 0, 0};
    gp0({0xE1001000});  // x-flip
    gpu_raster_rect(0, 0, 4, 1, 0, 10, 0, {false, true, true, false}, t15);
    for (s32 x = 0; x < 4; x++) EXPECT_EQ(pixel(x, 0), 110 - x);
}

TEST(GpuRaster, RectangleCommandsChooseTheirSize) {
    struct Case {
        u32 cmd, size_word;
        s32 w, h;
    };
    const Case cases[] = {{0x60, 0x00030005, 5, 3}, {0x60, 0x00030000, 0, 0}, {0x68, 0, 1, 1}, {0x70, 0, 8, 8}, {0x78, 0, 16, 16}};
    for (const Case& c : cases) {
        gpu_test_reset();
        gp0({0xE5000000 | (2 << 11) | 1});  // offset 1,2
        if (c.cmd == 0x60) gp0({(c.cmd << 24) | 0xFFFFFF, xy(10, 10), c.size_word});
        else gp0({(c.cmd << 24) | 0xFFFFFF, xy(10, 10)});
        std::set<std::pair<s32, s32>> want;
        for (s32 y = 0; y < c.h; y++)
            for (s32 x = 0; x < c.w; x++) want.insert({11 + x, 12 + y});
        EXPECT_EQ(pixels_not(0), want) << std::hex << c.cmd;
    }
}

TEST(GpuRaster, TextureDisableDrawsTexturedCommandsInTheirColour) {
    gpu_test_reset();
    vram_fill_all(0);
    for (s32 x = 0; x < 64; x++) vram_at(640 + x, 0) = 0x1234;
    gp0({0xE100080A});  // 15-bit page 640,0, texture disable
    gp0({0x65000000 | colour_word(1, 2, 3), xy(0, 0), 0, 0x00010001});  // raw textured rectangle
    gp0({0x25000000 | colour_word(4, 5, 6), xy(10, 0), 0x0000, xy(14, 0), 0x010A0000, xy(10, 4), 0});
    EXPECT_EQ(pixel(0, 0), 1 | (2 << 5) | (3 << 10));
    EXPECT_EQ(pixel(10, 0), 4 | (5 << 5) | (6 << 10));
}

TEST(GpuRaster, LinesStepByTheLongerAxis) {
    gpu_test_reset();
    gpu_draw_line(0, 0, 0xFFFFFF, 3, 1, 0xFFFFFF, false, false);
    EXPECT_EQ(pixels_not(0), (std::set<std::pair<s32, s32>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    gpu_test_reset();
    gpu_draw_line(5, 5, 0xFFFFFF, 5, 5, 0, true, false);  // a single point in colour 0
    EXPECT_EQ(pixels_not(0), (std::set<std::pair<s32, s32>>{{5, 5}}));
    gpu_test_reset();
    gpu_draw_line(0, 10, 0x000000, 4, 10, 0x0000FF, true, false);
    for (s32 k = 0; k <= 4; k++) EXPECT_EQ(pixel(k, 10), (k * 255 / 4) >> 3) << k;
    gpu_test_reset();
    gpu_draw_line(0, 0, 0xFFFFFF, 1024, 0, 0xFFFFFF, false, false);  // too long
    gpu_draw_line(0, 0, 0xFFFFFF, 0, 512, 0xFFFFFF, false, false);
    EXPECT_TRUE(pixels_not(0).empty());
    gpu_draw_line(3, 300, 0xFFFFFF, 0, 20, 0xFFFFFF, false, false);  // steep, leftwards
    EXPECT_EQ(pixel(3, 300), 0x7FFF);
    EXPECT_EQ(pixel(0, 20), 0x7FFF);
    EXPECT_EQ(pixels_not(0).size(), 281u);
}

namespace {

void spans_match_the_per_pixel_rules() {
    std::mt19937 rng(12345);
    auto pick = [&](s32 lo, s32 hi) { return std::uniform_int_distribution<s32>(lo, hi)(rng); };
    gpu_test_reset();
    for (u16& p : gpu_vram) p = u16(rng());
    for (s32 x = 0; x < 1024; x++) vram_at(x, 0) &= 0x7FFF;  // some texels transparent, some not
    ref_vram.assign(gpu_vram, gpu_vram + vram_pixels);

    for (int round = 0; round < 1500; round++) {
        const s32 ax = pick(0, 300), ay = pick(0, 200), bx = pick(ax, 600), by = pick(ay, 400);
        gp0({0xE1000000 | (u32(pick(0, 0x3FFF)) & ~0x800u), 0xE2000000 | u32(pick(0, 0xFFFFF) * (pick(0, 3) == 0)),
             0xE3000000 | (u32(ay) << 10) | u32(ax), 0xE4000000 | (u32(by) << 10) | u32(bx),
             0xE6000000 | u32(pick(0, 7) & (pick(0, 2) ? 0 : 7))});
        GpuPrimFlags f{pick(0, 1) == 1, pick(0, 2) > 0, pick(0, 3) == 0, pick(0, 2) == 0};
        const GpuTexture t{u32(pick(0, 15) * 64), u32(pick(0, 1) * 256), u32(pick(0, 2)), u32(pick(0, 63) * 16),
                           u32(pick(0, 511))};
        const s32 size = pick(0, 9), spread = size < 3 ? 24 : size < 8 ? 160 : 1100;
        auto rv = [&]() {
            return vtx(pick(-40, spread), pick(-40, spread / 2), u32(pick(0, 255)), u32(pick(0, 255)),
                       u32(pick(0, 255)), u32(pick(0, 255)), u32(pick(0, 255)));
        };
        const GpuVertex a = rv(), b = rv(), c = rv();
        gpu_raster_triangle(a, b, c, f, t);
        ref_triangle(a, b, c, f, t);
        const s32 rx = pick(-20, 500), ry = pick(-20, 300), rw = pick(0, 70), rh = pick(0, 40);
        gpu_raster_rect(rx, ry, rw, rh, a.r | (a.g << 8) | (a.b << 16), a.u, a.v, f, t);
        ref_rect(rx, ry, rw, rh, a.r | (a.g << 8) | (a.b << 16), a.u, a.v, f, t);
        // Drawing stays inside the draw area.
        for (s32 y = ay; y <= by; y++)
            for (s32 x = ax; x <= bx; x++) ASSERT_EQ(pixel(x, y), ref_at(x, y)) << x << "," << y << " round " << round;
    }
    ASSERT_TRUE(std::equal(ref_vram.begin(), ref_vram.end(), gpu_vram));
}

}  // namespace

TEST(GpuRaster, SpansMatchThePerPixelRules) { spans_match_the_per_pixel_rules(); }

// The kernel for CPUs without AVX2 draws the same pixels.
TEST(GpuRaster, SpansMatchThePerPixelRulesWithoutAvx2) {
    const bool wide = gpu_raster_wide_lanes;
    gpu_raster_wide_lanes = false;
    spans_match_the_per_pixel_rules();
    gpu_raster_wide_lanes = wide;
}

// Spans that end at the right edge of VRAM, down to its last row, in both
// kernels: the last pixels of a span never reach past the row.
TEST(GpuRaster, SpansAtTheEdgeOfVramMatchThePerPixelRules) {
    const bool wide = gpu_raster_wide_lanes;
    for (bool lanes : {true, false}) {
        gpu_raster_wide_lanes = lanes;
        std::mt19937 rng(777);
        auto pick = [&](s32 lo, s32 hi) { return std::uniform_int_distribution<s32>(lo, hi)(rng); };
        gpu_test_reset();
        for (u16& p : gpu_vram) p = u16(rng());
        ref_vram.assign(gpu_vram, gpu_vram + vram_pixels);
        for (int round = 0; round < 300; round++) {
            gp0({0xE1000000 | (u32(pick(0, 0x1FF)) & ~0x800u), 0xE6000000 | u32(pick(0, 3))});
            const GpuPrimFlags f{pick(0, 1) == 1, pick(0, 2) > 0, pick(0, 3) == 0, pick(0, 2) == 0};
            const GpuTexture t{u32(pick(0, 7) * 64), 0, u32(pick(0, 2)), u32(pick(0, 31) * 16), u32(pick(300, 400))};
            auto rv = [&]() {
                return vtx(pick(980, 1040), pick(480, 540), u32(pick(0, 255)), u32(pick(0, 255)), u32(pick(0, 255)),
                           u32(pick(0, 255)), u32(pick(0, 255)));
            };
            const GpuVertex a = rv(), b = rv(), c = rv();
            gpu_raster_triangle(a, b, c, f, t);
            ref_triangle(a, b, c, f, t);
            const s32 rx = pick(1000, 1023), ry = pick(490, 511), rw = pick(1, 40), rh = pick(1, 30);
            gpu_raster_rect(rx, ry, rw, rh, a.r | (a.g << 8) | (a.b << 16), a.u, a.v, f, t);
            ref_rect(rx, ry, rw, rh, a.r | (a.g << 8) | (a.b << 16), a.u, a.v, f, t);
        }
        EXPECT_TRUE(std::equal(ref_vram.begin(), ref_vram.end(), gpu_vram)) << (lanes ? "wide" : "narrow");
    }
    gpu_raster_wide_lanes = wide;
}
