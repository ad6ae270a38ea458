// The widescreen squeeze of 2-D primitives: which primitives it narrows, about
// which centre, and the light-pass cache that keeps shared corners joined.
#include <gtest/gtest.h>

#include <cmath>

#include "devices/gpu_pass_marks.h"
#include "devices/gpu_widescreen.h"
#include "tests/devices/gpu_test_util.h"

namespace {

// Draw area x 100..419 (Mid 260, width 320); passes: light objects from 0x100,
// menus and HUD from 0x1000, overlay screens from 0x2000, overlay primitives
// from 0x3000; the boss bar, drawn by the menu and HUD driver, from 0x1800.
void squeeze_setup(float factor) {
    gpu_test_reset();
    gp0({0xE3000000 | 100, 0xE4000000 | (239 << 10) | 419});
    gpu_pass_marks = GpuPassMarks{};
    gpu_pass_marks.mark[5] = 0x100;
    gpu_pass_marks.mark[0] = 0x1000;
    gpu_pass_marks.mark[1] = 0x2000;
    gpu_pass_marks.mark[3] = 0x3000;
    gpu_pass_marks.mark[4] = 0x1800;
    settings_applied.aspect_factor = factor;
}

void squeeze_done() {
    settings_applied.aspect_factor = 1.0f;
    gpu_packet_tag = 0;
    gpu_pass_marks = GpuPassMarks{};
}

// Where x lands after the squeeze the centre asks for.
float squeezed(float x, float factor, float centre) { return factor == 1.0f ? x : (x - centre) * factor + centre; }

}  // namespace

TEST(GpuWidescreen, OnlyTwoDimensionalPrimitivesAreNarrowed) {
    struct Case {
        float factor;
        u32 packet;
        float a, b;
        bool still;
        float want_factor;
        float want_centre;
    };
    const Case cases[] = {
        {1.0f, 0x1400, 200, 220, false, 1.0f, 0},        // 4:3
        {0.75f, 0, 200, 220, false, 1.0f, 0},            // not from a display list
        {0.75f, 0x1400, 200, 220, true, 1.0f, 0},        // a full-screen still picture is shown
        {0.75f, 0x0200, 10, 30, false, 0.75f, 20},       // light object: about its own middle
        {0.75f, 0x0080, 200, 220, false, 1.0f, 0},       // the 3-D world
        {0.75f, 0x3100, 200, 220, false, 1.0f, 0},       // overlay primitives
        {0.75f, 0x2100, 110, 130, false, 0.75f, 260},    // overlay screens: about the middle
        {0.75f, 0x1400, 240, 270, false, 0.75f, 260},    // HUD, middle third
        {0.75f, 0x1900, 110, 130, false, 0.75f, 260},    // the boss bar: not anchored
        {0.75f, 0x1400, 100, 390, false, 1.0f, 0},       // spans 0.9 of the width or more
    };
    for (const Case& c : cases) {
        squeeze_setup(c.factor);
        screens_standin.still_picture = c.still;
        gpu_packet_tag = c.packet;
        float centre = -1;
        const float f = gpu_widescreen_centre(c.a, c.b, centre);
        EXPECT_EQ(f, c.want_factor) << std::hex << c.packet;
        if (c.want_factor != 1.0f) {
            EXPECT_FLOAT_EQ(centre, c.want_centre) << std::hex << c.packet;
        }
    }
    // Text from any pass is narrowed.
    squeeze_setup(0.75f);
    gpu_pass_marks.text_ranges.push_back({0x3400, 0x3500});
    gpu_packet_tag = 0x3480;
    float centre = 0;
    EXPECT_EQ(gpu_widescreen_centre(200, 220, centre), 0.75f);
    EXPECT_FLOAT_EQ(centre, 260);
    squeeze_done();
}

TEST(GpuWidescreen, HudPiecesKeepTheirPlaceAtTheEdges) {
    struct Case {
        float factor;
        float a, b;
        float edge;       // the draw-area edge the piece is anchored to
        float edge_lands; // where that edge maps
    };
    const Case cases[] = {
        {0.75f, 110, 130, 100, 100},   // 16:9, left third: L maps to Mid - W/2 = L
        {0.75f, 390, 410, 420, 420},   // right third: R stays
        {0.375f, 110, 130, 100, 180},  // 32:9: L maps to Mid - W/4
        {0.375f, 390, 410, 420, 340},
    };
    for (const Case& c : cases) {
        squeeze_setup(c.factor);
        gpu_packet_tag = 0x1400;
        float centre = 0;
        const float f = gpu_widescreen_centre(c.a, c.b, centre);
        ASSERT_EQ(f, c.factor);
        EXPECT_NEAR(squeezed(c.edge, f, centre), c.edge_lands, 1e-3) << c.factor << " " << c.a;
        // The piece's distance from its edge shrinks by the factor.
        EXPECT_NEAR(squeezed(c.a, f, centre) - c.edge_lands, (c.a - c.edge) * c.factor, 1e-3);
    }
    squeeze_done();
}

TEST(GpuWidescreen, SoftwarePrimitivesAreNarrowedWithRoundedVertices) {
    // A flat triangle of the overlay screens, narrowed about 260 for 16:9:
    // x 102 -> 141.5 -> 142 (halves away from zero), x 141 -> 170.75 -> 171.
    squeeze_setup(0.75f);
    gpu_packet_tag = 0x2100;
    gp0({0x20FFFFFF, xy(102, 10), xy(141, 10), xy(102, 30)});
    EXPECT_EQ(pixel(141, 10), 0);
    EXPECT_EQ(pixel(142, 10), 0x7FFF);
    EXPECT_EQ(pixel(170, 10), 0x7FFF);
    EXPECT_EQ(pixel(171, 10), 0);
    // A line: 200 -> 215, 300 -> 290.
    gp0({0x40FFFFFF, xy(200, 50), xy(300, 50)});
    EXPECT_EQ(pixel(214, 50), 0);
    EXPECT_EQ(pixel(215, 50), 0x7FFF);
    EXPECT_EQ(pixel(290, 50), 0x7FFF);
    EXPECT_EQ(pixel(291, 50), 0);
    // A light-object primitive is drawn as it is in software.
    gpu_packet_tag = 0x0200;
    gp0({0x20FFFFFF, xy(100, 100), xy(141, 100), xy(100, 120)});
    EXPECT_EQ(pixel(100, 100), 0x7FFF);
    EXPECT_EQ(pixel(140, 100), 0x7FFF);
    squeeze_done();
}

TEST(GpuWidescreen, LightPassQuadsSharingACornerStayJoined) {
    squeeze_setup(0.75f);
    const u8 none[4] = {};
    // Two sprite quads side by side sharing the raw words of their common side.
    float ax[4] = {10, 20, 10, 20}, ay[4] = {0, 0, 10, 10};
    const u32 araw[4] = {0x00000000A, 0x000000014, 0x000A000A, 0x000A0014};
    float bx[4] = {20, 34, 20, 34}, by[4] = {0, 0, 10, 10};
    const u32 braw[4] = {0x000000014, 0x000000022, 0x000A0014, 0x000A0022};
    gpu_squeeze_cache_apply(ax, ay, araw, none, 4);
    gpu_squeeze_cache_apply(bx, by, braw, none, 4);
    EXPECT_FLOAT_EQ(ax[1], bx[0]);
    EXPECT_FLOAT_EQ(ax[3], bx[2]);
    EXPECT_FLOAT_EQ(ax[0], (10 - 15) * 0.75f + 15);  // about the first quad's middle
    EXPECT_FLOAT_EQ(bx[1] - bx[0], 14 * 0.75f);      // the second keeps its narrowed width

    // Sides converging below: the centre is where they meet.
    gpu_squeeze_cache_clear();
    float cx[4] = {0, 10, 3, 9}, cy[4] = {0, 0, 10, 10};
    const u32 craw[4] = {0x100, 0x200, 0x300, 0x400};
    gpu_squeeze_cache_apply(cx, cy, craw, none, 4);
    EXPECT_FLOAT_EQ(cx[0], (0 - 7.5f) * 0.75f + 7.5f);

    // Precise vertices keep their x and set the centre.
    gpu_squeeze_cache_clear();
    float px[3] = {40, 60, 100}, py[3] = {0, 0, 10};
    const u32 praw[3] = {0x500, 0x600, 0x700};
    const u8 precise[3] = {1, 1, 0};
    gpu_squeeze_cache_apply(px, py, praw, precise, 3);
    EXPECT_FLOAT_EQ(px[0], 40);
    EXPECT_FLOAT_EQ(px[1], 60);
    EXPECT_FLOAT_EQ(px[2], (100 - 50) * 0.75f + 50);
    EXPECT_EQ(gpu_squeeze_cache_size(), 1u);

    // At 4:3 nothing is narrowed and nothing cached.
    gpu_squeeze_cache_clear();
    settings_applied.aspect_factor = 1.0f;
    float qx[3] = {1, 2, 3};
    gpu_squeeze_cache_apply(qx, py, praw, none, 3);
    EXPECT_FLOAT_EQ(qx[2], 3);
    EXPECT_EQ(gpu_squeeze_cache_size(), 0u);
    squeeze_done();
}
