// The displayed picture, fresh full frames, the vertical-blank work, the movie
// test and the renderer choice.
#include <gtest/gtest.h>

#include <string>

#include "devices/gpu_pass_marks.h"
#include "devices/gpu_widescreen.h"
#include "frontend/frontend.h"
#include "render/gpu_renderer.h"
#include "runtime/gte_tables.h"
#include "runtime/log.h"
#include "tests/devices/gpu_test_util.h"

TEST(GpuDisplay, PictureSizeFollowsModeAndVerticalRange) {
    struct Case {
        u32 mode, y1, y2;
        s32 width, height;
    };
    const Case cases[] = {
        {0x24, 0x10, 0x100, 256, 480}, {0x24, 0x10, 0x10, 256, 480},  // difference 0: 240, doubled
        {0x04, 0x10, 0x10, 256, 240},  {0x01, 0x10, 0x100, 320, 240}, {0x02, 0x20, 0x100, 512, 224},
        {0x03, 0x10, 0x111, 640, 240}, {0x43, 0x10, 0x100, 368, 240}, {0x20, 0x10, 0x110, 256, 256},
        {0x11, 0x100, 0x10, 320, 240},
    };
    for (const Case& c : cases) {
        gpu_test_reset();
        gp1(0x08000000 | c.mode);
        gp1(0x07000000 | (c.y2 << 10) | c.y1);
        gp1(0x05000000 | (256 << 10) | 64);
        GpuDisplayInfo info{};
        gpu_display_info(info);
        EXPECT_EQ(info.width, c.width) << std::hex << c.mode;
        EXPECT_EQ(info.height, c.height) << std::hex << c.mode << " " << c.y1 << "-" << c.y2;
        EXPECT_EQ(info.x, 64u);
        EXPECT_EQ(info.y, 256u);
        EXPECT_EQ(info.colour24, (c.mode >> 4) & 1);
        EXPECT_EQ(info.enabled, 0);
        EXPECT_EQ(info.vram, gpu_vram);
    }
}

TEST(GpuDisplay, AFreshFullFrameNeedsAFullDrawAreaAndNoRecentLargeUpload) {
    gpu_test_reset();
    emulated_frames.store(10);
    gp1(0x03000000);
    gp1(0x08000001);  // 320 x 240
    gp0({0xE3000000 | (256 << 10), 0xE4000000 | (495 << 10) | 319});
    GpuDisplayInfo info{};
    ASSERT_TRUE(gpu_fresh_full_frame(info));
    EXPECT_EQ(info.x, 0u);
    EXPECT_EQ(info.y, 256u);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    EXPECT_EQ(info.enabled, 1);

    gp0({0xA0000000, xy(0, 0), (240u << 16) | 320});
    for (int i = 0; i < 320 * 240 / 2; i++) gp0({0});
    EXPECT_FALSE(gpu_fresh_full_frame(info));  // the upload was this frame
    emulated_frames.store(11);
    EXPECT_FALSE(gpu_fresh_full_frame(info));
    emulated_frames.store(12);
    EXPECT_TRUE(gpu_fresh_full_frame(info));

    const u32 spoilers[] = {
        0xE4000000 | (495 << 10) | 318,  // narrower than the display
        0xE4000000 | (494 << 10) | 319,  // fewer lines
    };
    for (u32 e4 : spoilers) {
        gp0({e4});
        EXPECT_FALSE(gpu_fresh_full_frame(info)) << std::hex << e4;
        gp0({0xE4000000 | (495 << 10) | 319});
    }
    gp1(0x08000011);  // 24-bit colour
    EXPECT_FALSE(gpu_fresh_full_frame(info));
    gp1(0x08000001);
    gp1(0x03000001);  // display off
    EXPECT_FALSE(gpu_fresh_full_frame(info));
    emulated_frames.store(0);
}

TEST(GpuDisplay, TheVerticalBlankTogglesTheFieldAndLogsAndClearsTheCounts) {
    gpu_test_reset();
    gp0({0x20FFFFFF, xy(0, 0), xy(2, 0), xy(0, 2), 0x68FFFFFF, xy(9, 9), 0x02000000, 0, 0x00010010});
    EXPECT_EQ(gpu.stats.polygons, 1u);
    EXPECT_EQ(gpu.stats.rectangles, 1u);
    EXPECT_EQ(gpu.stats.fills, 1u);
    const u32 saved = log_mask;
    log_mask = 1u << log_gpu;
    const u32 updates = screens_standin.updates;
    testing::internal::CaptureStderr();
    gpu_vblank_frame();
    const std::string out = testing::internal::GetCapturedStderr();
    log_mask = saved;
    EXPECT_NE(out.find("frame: polys=1 lines=0 rects=1 fills=1 uploads=0 area=(0,0)-(1023,511) offset=(0,0)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("gte: "), std::string::npos) << out;  // the GTE's statistics follow
    EXPECT_EQ(gpu.interlace_field, 1);
    EXPECT_EQ(gpu.frame_counter, 1u);
    EXPECT_EQ(screens_standin.updates, updates + 1);
    EXPECT_EQ(gpu.stats.polygons + gpu.stats.rectangles + gpu.stats.fills, 0u);
    gpu_vblank_frame();
    EXPECT_EQ(gpu.interlace_field, 0);
}

TEST(GpuDisplay, AMoviePlaysWhileTheMdecRanRecentlyInTwentyFourBitMode) {
    gpu_test_reset();
    EXPECT_FALSE(gpu_movie_playing());
    gpu_note_mdec_run();
    EXPECT_FALSE(gpu_movie_playing());  // 15-bit display
    gp1(0x08000011);
    EXPECT_TRUE(gpu_movie_playing());
    for (int i = 0; i < 29; i++) gpu_vblank_frame();
    EXPECT_TRUE(gpu_movie_playing());
    gpu_vblank_frame();
    EXPECT_FALSE(gpu_movie_playing());
}

TEST(GpuDisplay, ALongListEmptiesTheListCollections) {
    gpu_test_reset();
    gpu_pass_marks.mark[0] = 0x1000;
    gpu_pass_marks.mark[5] = 0x800;
    gpu_pass_marks.text_ranges.push_back({0x2000, 0x2100});
    settings_applied.aspect_factor = 0.75f;
    float x[3] = {10, 20, 30}, y[3] = {0, 0, 10};
    const u32 raw[3] = {1, 2, 3};
    const u8 precise[3] = {};
    gpu_squeeze_cache_apply(x, y, raw, precise, 3);
    EXPECT_EQ(gpu_squeeze_cache_size(), 3u);
    projected_vertex_record(xy(30, 40), 30.25f, 40.5f, 100.0f);
    ProjectedVertex found[1];
    ASSERT_EQ(projected_vertex_find(xy(30, 40), found, 1), 1);
    gpu_list_start_reset();
    EXPECT_EQ(gpu_squeeze_cache_size(), 0u);
    EXPECT_EQ(projected_vertex_find(xy(30, 40), found, 1), 0);  // a new frame of projected vertices
    EXPECT_TRUE(gpu_pass_marks.text_ranges.empty());
    for (u32 m : gpu_pass_marks.mark) EXPECT_EQ(m, 0u);
    settings_applied.aspect_factor = 1.0f;
}

TEST(GpuDisplay, WithoutAHardwareBackEndTheSoftwareRendererStays) {
    gpu_test_reset();
    vram_at(5, 5) = 0x1234;
    testing::internal::CaptureStderr();
    EXPECT_EQ(gpu_set_renderer(3, 4), 0);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("OpenGL renderer unavailable, using the software renderer"), std::string::npos) << out;
    EXPECT_EQ(gpu_set_renderer(0, 1), 0);
    EXPECT_EQ(pixel(5, 5), 0x1234);
}
