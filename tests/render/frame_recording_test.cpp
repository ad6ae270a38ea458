// Frame recording: what a frame records and when it is captured into a slot.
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

void draw_triangle(const HwPrim& p, HwVertexMotion motion = {}) {
    HwTriVertex v{10, 10, 1, 2, 3, 0, 0, 1.0f, 0.0f, motion};
    HwTriVertex w = v, x = v;
    w.x = 20;
    x.y = 20;
    hwr_draw_triangle(v, w, x, p, whole_vram());
}

class FrameRecording : public testing::Test {
protected:
    void SetUp() override {
        recording_backend_install();
        ASSERT_TRUE(hwr_backend_init(2));
        hwr_set_recording(false);
        hwr_set_recording(true);
    }
    void TearDown() override {
        hwr_set_recording(false);
        recording_backend_remove();
    }
};

TEST_F(FrameRecording, RecordsDrawsByKeyAndFilterWithFillsAndListStarts) {
    HwPrim opaque{};
    hwr_record_list_start();
    draw_triangle(opaque, HwVertexMotion{1.5f, -2.0f, 0.5f});
    draw_triangle(opaque);
    hwr_set_filter(1);
    draw_triangle(opaque);
    hwr_record_fill(0, 16, 32, 8, 0x1234);
    HwPrim semi{};
    semi.semi = 1;
    draw_triangle(semi);
    const HwFrameRec& f = hwr_current_recording();
    ASSERT_EQ(f.commands.size(), 5u);
    EXPECT_EQ(f.commands[0].kind, rec_list_start);
    EXPECT_EQ(f.commands[1].kind, rec_draw);
    EXPECT_EQ(f.commands[1].first, 0u);
    EXPECT_EQ(f.commands[1].count, 6u);
    EXPECT_EQ(f.commands[2].filter, 1);
    EXPECT_EQ(f.commands[2].first, 6u);
    EXPECT_EQ(f.commands[3].kind, rec_fill);
    EXPECT_EQ(f.commands[3].fill_y, 16);
    EXPECT_EQ(f.commands[3].fill_colour, 0x1234);
    EXPECT_EQ(f.commands[4].key.semi, 1);
    EXPECT_EQ(f.commands[4].count, 3u);
    ASSERT_EQ(f.vertices.size(), 12u);
    ASSERT_EQ(f.motions.size(), 12u);
    EXPECT_EQ(f.motions[0].dx, 1.5f);
    EXPECT_EQ(f.motions[0].w_ratio, 0.5f);
    EXPECT_EQ(f.motions[3].w_ratio, 1.0f);
}

TEST_F(FrameRecording, WritesIntoTheDisplayedAreaStopTheCapture) {
    struct Case {
        const char* what;
        s32 x, y, w, h;
        s32 result;
    };
    // The displayed area is (0, 0) 320 x 240.
    const Case cases[] = {
        {"a 4 x 4 texture upload inside", 100, 100, 4, 4, 0},
        {"an 8 x 8 upload inside", 100, 100, 8, 8, -1},
        {"a large upload beside it", 320, 0, 64, 64, 0},
        {"a large upload touching its last column", 319, 0, 64, 64, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draw_triangle(HwPrim{});
        hwr_record_vram_write(c.x, c.y, c.w, c.h);
        const s32 slot = hwr_frame_capture(0, 0, 320, 240);
        EXPECT_EQ(slot < 0, c.result < 0);
        EXPECT_TRUE(hwr_current_recording().commands.empty());
    }
    // A display rectangle outside VRAM cannot be interpolated.
    draw_triangle(HwPrim{});
    EXPECT_EQ(hwr_frame_capture(800, 0, 320, 240), -1);
}

TEST_F(FrameRecording, SelfSamplingMarksTheTexturePageWritten) {
    draw_triangle(HwPrim{});  // draws (10, 10)-(21, 21)
    HwPrim p{};
    p.textured = 1;
    p.depth = 0;
    p.page_x = 512;
    p.page_y = 0;
    p.clut_x = 0;
    p.clut_y = 15;  // the palette lies in the drawn area
    draw_triangle(p);
    const HwFrameRec& f = hwr_current_recording();
    ASSERT_EQ(f.written.size(), 1u);
    EXPECT_EQ(f.written[0].x0, 512);
    EXPECT_EQ(f.written[0].x1, 576);
    EXPECT_EQ(f.written[0].y1, 256);
    EXPECT_EQ(hwr_frame_capture(512, 0, 320, 240), -1);
}

TEST_F(FrameRecording, SlotsRingAndEmptyFramesAreNotStored) {
    EXPECT_EQ(hwr_frame_capture(0, 0, 320, 240), -2);
    // The ring goes on from wherever earlier captures left it.
    draw_triangle(HwPrim{});
    const s32 first = hwr_frame_capture(0, 0, 320, 240);
    ASSERT_GE(first, 0);
    for (s32 i = 1; i < 5; i++) {
        draw_triangle(HwPrim{});
        EXPECT_EQ(hwr_frame_capture(0, i, 320, 240), (first + i) % 4);
    }
    // The fifth capture took the first one's slot.
    ASSERT_NE(hwr_slot(u32(first)), nullptr);
    EXPECT_EQ(hwr_slot(u32(first))->display_y, 4);
    EXPECT_EQ(hwr_slot(u32(first))->vertices.size(), 3u);
    EXPECT_EQ(hwr_slot(u32(first + 1) % 4)->display_y, 1);
    EXPECT_EQ(hwr_slot(u32(first + 3) % 4)->display_w, 320);
    EXPECT_EQ(hwr_slot(4), nullptr);

    // Switching off and on again discards the frame so far; off captures nothing.
    draw_triangle(HwPrim{});
    hwr_set_recording(false);
    EXPECT_EQ(hwr_frame_capture(0, 0, 320, 240), -1);
    hwr_set_recording(true);
    EXPECT_EQ(hwr_frame_capture(0, 0, 320, 240), -2);
}

}  // namespace
