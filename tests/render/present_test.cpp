// The presentation's arithmetic and files without a window: aspect and 4:3
// rectangles, window positions mapped into the picture, the overlay's size,
// BMP screenshots and their failures, and every operation harmless before a
// presentation has started.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/last_frame.h"
#include "render/overlay_surface.h"
#include "render/present.h"
#include "render/present_frame.h"
#include "render/present_rect.h"
#include "render/screenshot_bmp.h"
#include "tests/support/machine.h"

namespace {

std::vector<u8> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
}

u32 le32(const std::vector<u8>& b, size_t at) {
    return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
}

TEST(PresentRect, AspectRectanglesForWindowSizes) {
    struct Case {
        s32 aspect, width, height;
        float x, y, w, h;
    };
    const Case cases[] = {
        {0, 1920, 1080, 240, 0, 1440, 1080},
        {1, 1920, 1080, 0, 0, 1920, 1080},
        {2, 1920, 1080, 96, 0, 1728, 1080},
        {3, 1000, 300, 0, 0, 1000, 300},
        {4, 1920, 1080, 0, 128.571f, 1920, 822.857f},
        {5, 1920, 1080, 0, 270, 1920, 540},
        {0, 1919, 1080, 239.5f, 0, 1440, 1080},
        {0, 800, 2000, 0, 700, 800, 600},
        {2, 1280, 1024, 0, 112, 1280, 800},
        {9, 640, 200, 0, 0, 640, 200},  // an unknown mode fills the window, as stretch does
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.aspect << " in " << c.width << "x" << c.height);
        present_aspect_rect(c.aspect, c.width, c.height);
        EXPECT_NEAR(game_picture_rect.x, c.x, 1e-3);
        EXPECT_NEAR(game_picture_rect.y, c.y, 1e-3);
        EXPECT_NEAR(game_picture_rect.w, c.w, 1e-3);
        EXPECT_NEAR(game_picture_rect.h, c.h, 1e-3);
    }
}

TEST(PresentRect, FourThreeRectangleOfTheOverlay) {
    struct Case {
        float width, height, x, y, w, h;
    };
    for (Case c : {Case{1920, 1080, 240, 0, 1440, 1080}, Case{800, 2000, 0, 700, 800, 600},
                   Case{640, 480, 0, 0, 640, 480}}) {
        PictureRect r = present_fit_4_3(c.width, c.height);
        EXPECT_FLOAT_EQ(r.x, c.x) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(r.y, c.y) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(r.w, c.w) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(r.h, c.h) << c.width << "x" << c.height;
    }
}

// Positions in a 1920 x 1080 window (no window system scale) mapped into the
// 640 x 480 space of the picture of each aspect mode.
TEST(PresentRect, WindowPositionsMapIntoThePictureOfEachMode) {
    struct Case {
        s32 aspect;
        float x, y, u, v;
        bool inside;
    };
    const Case cases[] = {
        {0, 960, 540, 320, 240, true},
        {0, 100, 540, -62.2222f, 240, false},  // the black bar left of the 4:3 picture
        {1, 0, 0, 0, 0, true},
        {1, 1919, 1079, 639.6667f, 479.5556f, true},
        {2, 528, 270, 160, 120, true},
        {2, 1900, 270, 668.1481f, 120, false},  // the bar right of the 16:10 picture
        {3, 480, 810, 160, 360, true},
        {4, 960, 334.2857f, 320, 120, true},
        {4, 960, 100, 320, -16.6667f, false},  // the bar above the 21:9 picture
        {5, 1440, 810, 480, 480, false},       // the picture's lower edge is outside
        {5, 1440, 809, 480, 479.1111f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.aspect << " at " << c.x << "," << c.y);
        present_aspect_rect(c.aspect, 1920, 1080);
        float u = -1, v = -1;
        EXPECT_EQ(window_to_ui_coords(c.x, c.y, u, v), c.inside);
        EXPECT_NEAR(u, c.u, 1e-3);
        EXPECT_NEAR(v, c.v, 1e-3);
    }
    // Before any picture was drawn there is nothing to map into.
    game_picture_rect = PictureRect{};
    float u = -1, v = -1;
    EXPECT_FALSE(window_to_ui_coords(10, 10, u, v));
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST(OverlaySurface, SizeFollowsTheWindow) {
    struct Case {
        int window_width, window_height, width, height;
    };
    for (Case c : {Case{800, 2000, 800, 600}, Case{4000, 3000, 2880, 2160}, Case{320, 200, 640, 480},
                   Case{642, 1000, 641, 481}, Case{1920, 1080, 1440, 1080}}) {
        OverlaySize s = overlay_surface_size(c.window_width, c.window_height);
        EXPECT_EQ(s.width, c.width) << c.window_width << "x" << c.window_height;
        EXPECT_EQ(s.height, c.height) << c.window_width << "x" << c.window_height;
    }
}

TEST(Screenshot, BmpHeaderRowsAndPadding) {
    const std::string dir = test_temp_dir("screenshot_bmp");
    // 3 x 2 pixels: rows of 9 bytes padded to 12, top row first, B, G, R.
    const std::vector<u32> pixels = {0xFF112233, 0x00445566, 0x00778899, 0x00AABBCC, 0x00DDEEFF, 0x00010203};
    const std::string path = dir + "/shot.bmp";
    testing::internal::CaptureStderr();
    EXPECT_TRUE(screenshot_write_bmp(pixels.data(), 3, 2, path.c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("screenshot saved to " + path), std::string::npos);
    const std::vector<u8> b = read_file(path);
    ASSERT_EQ(b.size(), 54u + 24u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), 78u);
    EXPECT_EQ(le32(b, 6), 0u);
    EXPECT_EQ(le32(b, 10), 54u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 3u);
    EXPECT_EQ(s32(le32(b, 22)), -2);
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, 24);
    EXPECT_EQ(le32(b, 30), 0u);
    EXPECT_EQ(le32(b, 34), 24u);
    for (size_t i = 38; i < 54; i++) EXPECT_EQ(b[i], 0) << i;
    const std::vector<u8> rows(b.begin() + 54, b.end());
    EXPECT_EQ(rows, (std::vector<u8>{0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77, 0, 0, 0,
                                     0xCC, 0xBB, 0xAA, 0xFF, 0xEE, 0xDD, 0x03, 0x02, 0x01, 0, 0, 0}));

    // Row lengths: 1000 pixels take 3000 bytes, 1 pixel 4 (one zero byte);
    // an empty picture is the header alone, and counts as written.
    struct Case {
        s32 width, height;
        size_t size;
    };
    const std::vector<u32> many(1000, 0x00FFFFFF);
    for (Case c : {Case{1000, 1, 54 + 3000}, Case{1, 1, 54 + 4}, Case{0, 5, 54}}) {
        EXPECT_TRUE(screenshot_write_bmp(many.data(), c.width, c.height, path.c_str())) << c.width;
        const std::vector<u8> f = read_file(path);
        EXPECT_EQ(f.size(), c.size) << c.width;
        EXPECT_EQ(le32(f, 34), c.size - 54) << c.width;
    }
    EXPECT_EQ(read_file(path).size(), 54u);
}

TEST(Screenshot, AFailedWriteIsReportedAsAFailure) {
    const std::vector<u32> pixels(64 * 64, 0x00808080);
    const std::string missing = test_temp_dir("screenshot_fail") + "/no/such/folder/shot.bmp";
    for (const std::string& path : {missing, std::string("/dev/full")}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(screenshot_write_bmp(pixels.data(), 64, 64, path.c_str())) << path;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("screenshot " + path + " failed"), std::string::npos) << log;
        EXPECT_EQ(log.find("saved"), std::string::npos) << log;
    }
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));  // a device given as the path stays
}

// A disk that fills up part-way: the picture is reported as failed and the
// broken file is not left behind.
TEST(Screenshot, APartWrittenFileIsRemoved) {
    const std::string path = test_temp_dir("screenshot_partial") + "/shot.bmp";
    auto write_on_a_small_disk = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::vector<u32> pixels(200 * 200, 0x00808080);
        const bool written = screenshot_write_bmp(pixels.data(), 200, 200, path.c_str());
        std::exit(!written && !std::filesystem::exists(path) ? 0 : 1);
    };
    EXPECT_EXIT(write_on_a_small_disk(), testing::ExitedWithCode(0), "screenshot .* failed");
}

// Before a presentation has started (no window: tests and tools without one)
// every operation does nothing.
TEST(Present, EveryOperationIsHarmlessBeforeAStart) {
    const u32 pixel = 0x00FFFFFF;
    last_presented_picture = LastFrame{};
    present_upload_frame(&pixel, 1, 1, PresentOptions{});
    present_frame(7, 1024, 512, 0, 0, 320, 240, 240, PresentOptions{});
    present_repeat_last(PresentOptions{});
    EXPECT_EQ(present_overlay_begin(), nullptr);
    present_overlay_end();
    present_overlay_picture(0, &pixel, 1, 1, 0, 0, true);
    present_finish();
    EXPECT_FALSE(present_set_vsync(true));
    EXPECT_FALSE(last_presented_picture.valid);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(present_screenshot("never.bmp"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("screenshot never.bmp failed"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("never.bmp"));
    present_shutdown();
}

}  // namespace
