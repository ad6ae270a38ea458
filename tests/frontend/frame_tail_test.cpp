// The end of every presented frame: counting, the chapter request, state loads,
// the picture handed to presentation, movie frames, image counting and the
// statistics with the window title.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "frontend/frame_stats.h"
#include "frontend/frame_tail.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/launch_options.h"
#include "frontend/settings_apply.h"
#include "replacements/fmv_video_standin.h"
#include "replacements/screens_standin.h"
#include "runtime/log.h"
#include "runtime/nonlocal.h"
#include "runtime/settings.h"
#include "services/state_files.h"
#include "frontend/toast.h"
#include "services/save_state.h"
#include "tests/frontend/settings_fixture.h"
#include "tests/support/frame_tail_view.h"
#include "tests/support/machine.h"
#include "tests/support/recording_present.h"
#include "tests/support/saves_folder.h"

namespace {

class FrameTailTest : public SettingsTest {
protected:
    CpuContext* ctx = nullptr;
    InTempFolder saves{"frame_tail"};
    void SetUp() override {
        SettingsTest::SetUp();
        ctx = test_machine_reset();
        toast_text.clear();
        fmv_video_standin = FmvVideoStandin{};
        screens_standin = ScreensStandin{};
        frame_stats = FrameStats{};
        chapter_request = -1;
        graphics_started = 1;
        recording_present_install();
    }
    void TearDown() override {
        chapter_request = -1;
        recording_present_remove();
        frame_tail_reset();
        SettingsTest::TearDown();
    }
    GpuDisplayInfo display(s32 w, s32 h, bool colour24 = false, bool enabled = true, u32 y = 0) {
        return GpuDisplayInfo{gpu_vram, 0, y, w, h, u8(colour24), u8(enabled)};
    }
};

TEST_F(FrameTailTest, WithoutAWindowFramesAreCountedAndLoadsRunButNothingIsShown) {
    graphics_started = 0;
    chapter_request = 1002;  // --chapter 3
    for (int i = 0; i < 29; i++) frontend_end_frame(display(320, 240));
    EXPECT_EQ(toast_text, "");
    // The 30th frame requests the third chapter and loads it at once; there is none.
    frontend_end_frame(display(320, 240));
    EXPECT_EQ(toast_text, "Could not load that save");
    EXPECT_EQ(pending_load, -1);
    toast_text.clear();
    for (int i = 0; i < 10; i++) frontend_end_frame(display(320, 240));
    EXPECT_EQ(toast_text, "");
    EXPECT_EQ(emulated_frame_count(), 40u);
    EXPECT_EQ(fmv_video_standin.ticks, 40u);
    EXPECT_TRUE(recording_present.uploads.empty());
    EXPECT_EQ(recording_present.finishes, 0);
    EXPECT_EQ(presented_image_count(), 0u);
}

// A state load inside the tail leaves by the resume exception: the frame is
// counted, nothing of it is presented, and the next frame runs as usual.
TEST_F(FrameTailTest, AStateLoadLeavesTheTailAndTheNextFrameRunsOn) {
    ASSERT_TRUE(save_state_to_file(3, ctx, state_resume_site));
    request_state_load(3);
    EXPECT_THROW(frontend_end_frame(display(320, 240)), StateLoaded);
    EXPECT_EQ(emulated_frame_count(), 1u);
    EXPECT_TRUE(recording_present.uploads.empty());
    frontend_end_frame(display(320, 240));
    EXPECT_EQ(emulated_frame_count(), 2u);
    EXPECT_EQ(recording_present.uploads.size(), 1u);
    EXPECT_EQ(recording_present.finishes, 1);
}

TEST_F(FrameTailTest, PictureSizesAreKeptWithinVideoMemory) {
    struct Case {
        s32 w, h;
        s32 shown_w, shown_h;
    };
    for (Case c : {Case{0, 240, 1, 240}, Case{1, 240, 1, 240}, Case{2000, 600, 1024, 512}, Case{320, -5, 320, 1}}) {
        recording_present.uploads.clear();
        frontend_end_frame(display(c.w, c.h));
        ASSERT_EQ(recording_present.uploads.size(), 1u) << c.w;
        EXPECT_EQ(recording_present.uploads[0].width, c.shown_w) << c.w;
        EXPECT_EQ(recording_present.uploads[0].height, c.shown_h) << c.h;
    }
}

TEST_F(FrameTailTest, TheSoftwarePictureAndItsOptions) {
    vram_at(0, 0) = 0x001F;
    vram_at(1, 0) = 0x7C00;
    settings.gfx_aspect = 2;
    settings.gfx_crt = 1;
    settings.aa = 3;
    frontend_end_frame(display(2, 1));
    ASSERT_EQ(recording_present.uploads.size(), 1u);
    const PresentedUpload& u = recording_present.uploads[0];
    EXPECT_EQ(u.pixels, (std::vector<u32>{0xFF0000, 0x0000FF}));
    EXPECT_EQ(u.options.aspect, 2);
    EXPECT_EQ(u.options.crt, 1);
    EXPECT_EQ(u.options.fxaa, 1);

    // A full-screen still picture is shown 4:3; a disabled display is black.
    screens_standin.still_picture = true;
    settings.aa = 2;
    frontend_end_frame(display(2, 1, false, false));
    const PresentedUpload& black = recording_present.uploads[1];
    EXPECT_EQ(black.pixels, (std::vector<u32>{0, 0}));
    EXPECT_EQ(black.options.aspect, 0);
    EXPECT_EQ(black.options.fxaa, 0);
}

TEST_F(FrameTailTest, NewImagesAreCountedOnce) {
    frontend_end_frame(display(320, 240));
    EXPECT_EQ(presented_image_count(), 1u);
    frontend_end_frame(display(320, 240));  // the same picture held
    EXPECT_EQ(presented_image_count(), 1u);
    gpu_image_counter++;
    frontend_end_frame(display(320, 240));
    EXPECT_EQ(presented_image_count(), 2u);
    EXPECT_EQ(recording_present.finishes, 3);
}

// A movie in a wide aspect mode loses an eighth of its lines at the top and at
// the bottom (the crop of 16:9); a replacement frame is cropped alike and
// takes the place of the emulated picture.
TEST_F(FrameTailTest, MoviePicturesAndReplacementFrames) {
    settings.gfx_aspect = 4;
    settings_apply();  // widescreen factor of 21:9, below 0.75: the crop stays that of 16:9
    gpu_gp1_write(ctx, 0x08000011);  // 24-bit colour, 320 wide
    gpu_note_mdec_run();
    ASSERT_TRUE(gpu_movie_playing());
    for (u32 y = 0; y < 240; y++) reinterpret_cast<u8*>(&vram_at(0, s32(y)))[0] = u8(y);

    frontend_end_frame(display(320, 240, true));
    ASSERT_EQ(recording_present.uploads.size(), 1u);
    const PresentedUpload& own = recording_present.uploads[0];
    EXPECT_EQ(own.height, 240 - 2 * 30);
    EXPECT_EQ(own.pixels[0] >> 16, 30u);  // from line 30 on
    EXPECT_EQ(own.options.aspect, 1);     // movies at most 16:9
    EXPECT_EQ(fmv_video_standin.ticks_on_screen, 1u);

    std::vector<u32> movie(640 * 480);
    for (size_t i = 0; i < movie.size(); i++) movie[i] = u32(i / 640);
    fmv_video_standin.frame = movie.data();
    fmv_video_standin.width = 640;
    fmv_video_standin.height = 480;
    u64 images = presented_image_count();
    frontend_end_frame(display(320, 240, true));
    frontend_end_frame(display(320, 240, true));  // the same movie frame again
    ASSERT_EQ(recording_present.uploads.size(), 3u);
    const PresentedUpload& rep = recording_present.uploads[1];
    EXPECT_EQ(rep.width, 640);
    EXPECT_EQ(rep.height, 480 - 2 * 60);
    EXPECT_EQ(rep.pixels[0], 60u);
    EXPECT_EQ(presented_image_count(), images + 1);
    EXPECT_EQ(recording_present.finishes, 3);  // the own picture and two movie frames
}

// Sixty frame ends 20 ms apart (one of 80 ms) with a new image every second
// frame; the rate shows in the title, the slow frame in the minute's line.
TEST_F(FrameTailTest, StatisticsTitleAndPerformanceLine) {
    const s64 ms = 1000000;
    s64 now = 1000 * ms;
    for (int i = 0; i < 60; i++) {
        if (i % 2 == 0) presented_images.fetch_add(1);
        now += i == 10 ? 80 * ms : 20 * ms;
        frame_stats_step(now);
    }
    // The window started at the first frame end: 59 intervals (1.24 s), 29 images after it.
    EXPECT_NEAR(measured_fps, 29.0 / 1.24, 1e-9);
    EXPECT_EQ(window_title_text, "Corvanix v1.0 - 23 fps");
    EXPECT_EQ(frame_stats.minute_max, u64(80 * ms));
    EXPECT_EQ(frame_stats.minute_over_50ms, 1u);

    testing::internal::CaptureStderr();
    fast_forward = 1;
    for (int i = 0; i < 60; i++) {
        now += 1000 * ms;  // a minute later
        frame_stats_step(now);
    }
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("performance: "), std::string::npos) << log;
    EXPECT_NE(log.find("slowest frame 1000 ms, 61 frames over 50 ms"), std::string::npos) << log;
    EXPECT_EQ(window_title_text, "Corvanix v1.0 - 0 fps (fast-forward)");
    EXPECT_EQ(frame_stats.minute_over_50ms, 0u);  // the minute restarted
}

// The watchdog reads the frame and image counters from its own thread while
// the main thread advances them.
TEST_F(FrameTailTest, CountersReadFromAnotherThread) {
    std::atomic<bool> done{false};
    u64 last_frames = 0, last_images = 0;
    bool ordered = true;
    std::thread watcher([&] {
        while (!done.load()) {
            u64 f = emulated_frame_count(), im = presented_image_count();
            ordered &= f >= last_frames && im >= last_images;
            last_frames = f, last_images = im;
        }
    });
    for (int i = 0; i < 2000; i++) {
        gpu_image_counter++;
        frontend_end_frame(display(16, 16));
    }
    done = true;
    watcher.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(emulated_frame_count(), 2000u);
    EXPECT_EQ(presented_image_count(), 2000u);
}

}  // namespace
