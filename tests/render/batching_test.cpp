// The batcher against the recording back end: batch breaks, hazard resolves,
// the drawn rectangle and the vertices of each primitive shape.
#include <gtest/gtest.h>

#include "render/frame_recording.h"
#include "render/hw_renderer.h"
#include "render/hw_renderer_state.h"
#include "render/hwr_backend.h"
#include "tests/support/recording_backend.h"

namespace {

DrawStateRecord whole_vram() {
    DrawStateRecord ds{};
    ds.area_x1 = 1023;
    ds.area_y1 = 511;
    return ds;
}

HwPrim textured(s32 depth, s32 page_x, s32 page_y, s32 clut_x, s32 clut_y) {
    HwPrim p{};
    p.textured = 1;
    p.depth = depth;
    p.page_x = page_x;
    p.page_y = page_y;
    p.clut_x = clut_x;
    p.clut_y = clut_y;
    return p;
}

HwTriVertex at(float x, float y, s32 r = 0, s32 g = 0, s32 b = 0) {
    return HwTriVertex{x, y, r, g, b, 0, 0, 1.0f, 0.0f, {}};
}

void triangle(const HwPrim& p, const DrawStateRecord& ds = whole_vram()) {
    hwr_draw_triangle(at(0, 0), at(4, 0), at(0, 4), p, ds);
}

class Batching : public testing::Test {
protected:
    void SetUp() override {
        recording_backend_install();
        ASSERT_TRUE(hwr_backend_init(1));
        recording_backend.calls.clear();
    }
    void TearDown() override {
        hwr_set_recording(false);
        recording_backend_remove();
    }
};

TEST_F(Batching, TextureHazardsResolveTheDrawnRectangleFirst) {
    struct Case {
        const char* what;
        HwPrim prim;
        bool resolves;
    };
    // The drawn rectangle is (100, 100)-(200, 150), exclusive ends.
    const Case cases[] = {
        {"4-bit page inside", textured(0, 128, 0, 0, 300), true},
        {"4-bit palette line inside, page outside", textured(0, 512, 256, 190, 120), true},
        {"4-bit palette ending just left of it", textured(0, 512, 256, 84, 120), false},
        {"4-bit palette starting at its right edge", textured(0, 512, 256, 200, 120), false},
        {"palette on its exclusive bottom line", textured(0, 512, 256, 150, 150), false},
        {"8-bit palette reaching in from the left", textured(1, 512, 256, 0, 149), true},
        {"15-bit page outside, palette position inside", textured(2, 512, 256, 150, 120), false},
        {"15-bit page inside", textured(2, 0, 0, 0, 0), true},
        {"untextured", HwPrim{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hwr.drawn = DrawnRect{};
        hwr_mark_drawn(100, 100, 200, 150);
        recording_backend.calls.clear();
        triangle(c.prim);
        EXPECT_EQ(recorded("resolve").size(), c.resolves ? 1u : 0u);
        // A resolve empties the drawn rectangle before the primitive adds its own.
        EXPECT_EQ(hwr.drawn.x1 == 200, !c.resolves);
    }
}

TEST_F(Batching, BatchesBreakWhereTheDrawingStateChanges) {
    HwPrim opaque{};
    opaque.blend = 0;
    HwPrim opaque_other_blend = opaque;
    opaque_other_blend.blend = 2;
    triangle(opaque);
    triangle(opaque_other_blend);
    // Opaque primitives ignore the blend mode, and textures travel in the vertices.
    triangle(textured(1, 64, 0, 0, 480));
    EXPECT_TRUE(recorded("flush").empty());
    EXPECT_EQ(hwr.batch.size(), 9u);

    HwPrim semi = opaque;
    semi.semi = 1;
    triangle(semi);  // semi differs: the opaque batch is drawn
    auto flushes = recorded("flush");
    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_EQ(flushes[0].vertices.size(), 9u);
    EXPECT_EQ(flushes[0].key.semi, 0);
    semi.blend = 1;
    triangle(semi);  // the blend mode of semi-transparent ones counts
    ASSERT_EQ(recorded("flush").size(), 2u);
    EXPECT_EQ(recorded("flush")[1].key.blend, 0);

    // Every other part of the key breaks the batch too.
    DrawStateRecord ds = whole_vram();
    const auto breaks = [&](const HwPrim& p, const DrawStateRecord& d) {
        const size_t before = recorded("flush").size();
        triangle(p, d);
        return recorded("flush").size() == before + 1;
    };
    ds.set_mask = 1;
    EXPECT_TRUE(breaks(semi, ds));
    ds.check_mask = 1;
    EXPECT_TRUE(breaks(semi, ds));
    ds.mask_only = 1;
    EXPECT_TRUE(breaks(semi, ds));
    ds.texwin_offset_y = 3;
    EXPECT_TRUE(breaks(semi, ds));
    ds.area_x1 = 319;
    EXPECT_TRUE(breaks(semi, ds));
    HwPrim depth = semi;
    depth.ztest = 2;
    EXPECT_TRUE(breaks(depth, ds));
    EXPECT_FALSE(breaks(depth, ds));

    // The filter is not in the key: changing it draws the batch at once.
    hwr_set_filter(1);
    ASSERT_EQ(recorded("flush").size(), 9u);
    EXPECT_EQ(recorded("flush").back().filter, 0);
    hwr_set_filter(1);
    EXPECT_EQ(recorded("flush").size(), 9u);
}

TEST_F(Batching, EmptyRectanglesDoNothingAtAll) {
    HwPrim semi{};
    semi.semi = 1;
    triangle(HwPrim{});
    hwr.drawn = DrawnRect{};
    hwr_draw_rect(10, 10, 0, 8, 0, 0, 0, 0, 0xFFFFFF, semi, whole_vram());
    hwr_draw_rect(10, 10, 8, -1, 0, 0, 0, 0, 0xFFFFFF, semi, whole_vram());
    EXPECT_TRUE(recorded("flush").empty());
    EXPECT_FALSE(hwr.drawn.valid);
    EXPECT_EQ(hwr.batch.size(), 3u);
}

TEST_F(Batching, RectangleVerticesWithFlipsAndTheirDrawnArea) {
    HwPrim p = textured(2, 640, 0, 0, 0);
    p.box = 0x12345678;
    DrawStateRecord ds = whole_vram();
    ds.area_x0 = 20;
    ds.area_y1 = 100;
    hwr_draw_rect(10, 90, 16, 32, 100, 50, 1, 0, 0x336699, p, ds);
    ASSERT_EQ(hwr.batch.size(), 6u);
    const float want[6][4] = {{10, 90, 100, 50}, {26, 90, 84, 50},  {10, 122, 100, 82},
                              {26, 90, 84, 50},  {26, 122, 84, 82}, {10, 122, 100, 82}};
    for (int i = 0; i < 6; i++) {
        const HwVertex& v = hwr.batch[i];
        EXPECT_EQ(v.x, want[i][0]) << i;
        EXPECT_EQ(v.y, want[i][1]) << i;
        EXPECT_EQ(v.u, want[i][2]) << i;
        EXPECT_EQ(v.v, want[i][3]) << i;
        EXPECT_EQ(v.r, 0x99);
        EXPECT_EQ(v.g, 0x66);
        EXPECT_EQ(v.b, 0x33);
        EXPECT_EQ(v.a, 255);
        EXPECT_EQ(v.w, 1.0f);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.box, 0x12345678u);
        EXPECT_EQ(v.info_x, 640u | (2u << 20) | (1u << 22));
    }
    // Clipped to the draw area: x from 20, y to line 100 inclusive.
    EXPECT_TRUE(hwr.drawn.valid);
    EXPECT_EQ(hwr.drawn.x0, 20);
    EXPECT_EQ(hwr.drawn.y0, 90);
    EXPECT_EQ(hwr.drawn.x1, 26);
    EXPECT_EQ(hwr.drawn.y1, 101);
}

TEST_F(Batching, LinesBecomeOnePixelBands) {
    HwPrim p{};
    hwr_draw_line(10, 5, 0x0000FF, 4, 7, 0x00FF00, 0, p, whole_vram());
    ASSERT_EQ(hwr.batch.size(), 6u);
    // Mostly horizontal, drawn right to left: the start gets the extra pixel
    // and the band grows downwards; without Gouraud both ends take colour 0.
    const float want[6][2] = {{11, 5}, {4, 7}, {11, 6}, {4, 7}, {4, 8}, {11, 6}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(hwr.batch[i].x, want[i][0]) << i;
        EXPECT_EQ(hwr.batch[i].y, want[i][1]) << i;
        EXPECT_EQ(hwr.batch[i].r, 0xFF) << i;
        EXPECT_EQ(hwr.batch[i].g, 0) << i;
    }
    EXPECT_EQ(hwr.drawn.x0, 4);
    EXPECT_EQ(hwr.drawn.y0, 5);
    EXPECT_EQ(hwr.drawn.x1, 11);
    EXPECT_EQ(hwr.drawn.y1, 8);

    hwr.batch.clear();
    hwr_draw_line(3, 9, 0x0000FF, 4, 2, 0x00FF00, 1, p, whole_vram());
    // Mostly vertical upwards: the start (larger y) grows, the band grows right.
    const float steep[6][2] = {{3, 10}, {4, 2}, {4, 10}, {4, 2}, {5, 2}, {4, 10}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(hwr.batch[i].x, steep[i][0]) << i;
        EXPECT_EQ(hwr.batch[i].y, steep[i][1]) << i;
    }
    EXPECT_EQ(hwr.batch[1].g, 0xFF);  // Gouraud keeps the end colour
}

TEST_F(Batching, TrianglesOutsideTheAreaStillBatchButDrawNothing) {
    DrawStateRecord ds = whole_vram();
    ds.area_x0 = 100;
    HwPrim flat{};
    hwr_draw_triangle(at(0, 0, 10, 20, 30), at(50, 0, 40, 50, 60), at(0, 50, 70, 80, 90), flat, ds);
    EXPECT_EQ(hwr.batch.size(), 3u);
    EXPECT_FALSE(hwr.drawn.valid);
    // Flat shading gives every vertex the first colour; Gouraud keeps each one.
    EXPECT_EQ(hwr.batch[2].r, 10);
    HwPrim gouraud{};
    gouraud.gouraud = 1;
    hwr_draw_triangle(at(100.5f, 0.2f, 10), at(150.25f, 0, 40), at(100, 50.5f, 70), gouraud, ds);
    EXPECT_EQ(hwr.batch[5].r, 70);
    // Corners rounded outwards, clipped to the area, exclusive ends.
    EXPECT_EQ(hwr.drawn.x0, 100);
    EXPECT_EQ(hwr.drawn.y0, 0);
    EXPECT_EQ(hwr.drawn.x1, 152);
    EXPECT_EQ(hwr.drawn.y1, 52);
}

TEST_F(Batching, MaskNoticeOnceAndOnlyWhereTheMaskTestIsNotEmulated) {
    DrawStateRecord ds = whole_vram();
    ds.check_mask = 1;
    HwPrim p{};
    p.semi = 1;
    const char* notice = "mask-bit test is emulated for opaque, B + F and B - F drawing only";
    for (s32 blend : {1, 2}) {
        p.blend = blend;
        testing::internal::CaptureStderr();
        triangle(p, ds);
        EXPECT_EQ(testing::internal::GetCapturedStderr().find(notice), std::string::npos) << blend;
    }
    p.blend = 3;
    testing::internal::CaptureStderr();
    triangle(p, ds);
    p.blend = 0;
    triangle(p, ds);
    const std::string log = testing::internal::GetCapturedStderr();
    const size_t first = log.find(notice);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.find(notice, first + 1), std::string::npos);
}

TEST_F(Batching, VertexInfoPacksThePrimitive) {
    HwPrim p = textured(1, 0x3C0, 0x100, 0x3F0, 0x1FF);
    p.raw = 1;
    p.smooth = 1;
    p.hd = 1;
    p.font = 1;
    hwr_emit_vertex(1.5f, 2.5f, 1, 2, 3, 4.25f, 5.75f, p, 0.5f, 70000.0f, HwVertexMotion{});
    const HwVertex& v = hwr.batch.back();
    EXPECT_EQ(v.info_x, 0x3C0u | (0x100u << 10) | (1u << 20) | (1u << 22) | (1u << 23) | (1u << 24) | (1u << 27) |
                            (1u << 28));
    EXPECT_EQ(v.info_y, 0x3F0u | (0x1FFu << 10));
    EXPECT_EQ(v.w, 0.5f);
    EXPECT_EQ(v.z, 70000.0f);
}

TEST(HwColour, FifteenBitPixelsToRgba8) {
    EXPECT_EQ(color15_to_rgba8(0x0000), 0x00000000u);
    EXPECT_EQ(color15_to_rgba8(0x8000), 0xFF000000u);
    EXPECT_EQ(color15_to_rgba8(0x7FFF), 0x00FFFFFFu);
    EXPECT_EQ(color15_to_rgba8(0x0001 | (16 << 5) | (30 << 10)), 8u | (131u << 8) | (246u << 16));
}

TEST(HwDrawn, MarksAreClampedAndUnited) {
    hwr = HwRenderer{};
    hwr_mark_drawn(-5, -5, 0, 10);  // empty after clamping
    EXPECT_FALSE(hwr.drawn.valid);
    hwr_mark_drawn(1000, 500, 1100, 600);
    hwr_mark_drawn(10, 20, 30, 40);
    EXPECT_TRUE(hwr.drawn.valid);
    EXPECT_EQ(hwr.drawn.x0, 10);
    EXPECT_EQ(hwr.drawn.y0, 20);
    EXPECT_EQ(hwr.drawn.x1, 1024);
    EXPECT_EQ(hwr.drawn.y1, 512);
    EXPECT_TRUE(hwr_drawn_overlaps(0, 0, 11, 21));
    EXPECT_FALSE(hwr_drawn_overlaps(0, 0, 10, 600));
    hwr = HwRenderer{};
}

}  // namespace
