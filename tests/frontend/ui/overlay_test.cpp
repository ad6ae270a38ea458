// The frame overlay in a real window (OpenGL, and Vulkan where it runs),
// checked on the window's pixels: toast, notice, prompts over the game's
// button symbols, corner labels and screenshots.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/gpu.h"
#include "frontend/frame_stats.h"
#include "frontend/frame_tail.h"
#include "frontend/frontend.h"
#include "frontend/launch_options.h"
#include "frontend/rewind_hint.h"
#include "frontend/settings_apply.h"
#include "frontend/toast.h"
#include "frontend/ui/corner_label.h"
#include "frontend/ui/notice.h"
#include "frontend/ui/overlay.h"
#include "frontend/ui/prompt_overlay.h"
#include "platform/sdl_clock.h"
#include "render/present_frame.h"
#include "runtime/replacement_hooks.h"
#include "runtime/settings.h"
#include "tests/frontend/settings_fixture.h"
#include "tests/support/machine.h"
#include "tests/support/present_window.h"
#include "tests/support/saves_folder.h"

namespace {

constexpr u32 base = 0x305070;

// The window with the overlay and the same frame without it.
struct Shown {
    s32 width = 0, height = 0;
    std::vector<u32> pixels, before;
    u32 at(s32 x, s32 y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool changed_at(s32 x, s32 y) const { return at(x, y) != before[size_t(y) * size_t(width) + size_t(x)]; }
    // The bounds of every pixel the overlay changed.
    SDL_Rect drawn() const {
        s32 x0 = width, y0 = height, x1 = -1, y1 = -1;
        for (s32 y = 0; y < height; y++)
            for (s32 x = 0; x < width; x++)
                if (changed_at(x, y))
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
};

class Overlay : public SettingsTest, public testing::WithParamInterface<s32> {
protected:
    CpuContext* ctx = nullptr;
    void SetUp() override {
        SettingsTest::SetUp();
        ctx = test_machine_reset();
        toast_text.clear();
        toast_until_ns = 0;
        notice = Notice{};
        screenshot_frames.clear();
        screenshot_requested = 0;
        replacement_hooks = replacement_hooks_inert();
        gpu_gp1_write(ctx, 0x08000001);  // 320 x 240
    }
    void TearDown() override {
        present_window_close();
        replacement_hooks = replacement_hooks_inert();
        screenshot_frames.clear();
        settings.fpscounter = 0;
        SettingsTest::TearDown();
    }
    bool open(int w, int h) { return present_window_open(w, h, GetParam()); }
    // A flat picture in the aspect mode, then what is given drawn over it.
    static void picture(s32 aspect) {
        const std::vector<u32> flat(16 * 12, base);
        PresentOptions options;
        options.aspect = aspect;
        present_upload_frame(flat.data(), 16, 12, options);
    }
    // One frame: the picture, what `draw` lays over it, read before the
    // frame is finished.
    template <typename Draw>
    static Shown frame(s32 aspect, Draw draw) {
        picture(aspect);
        Shown s;
        s.before = present_window_pixels(s.width, s.height);
        draw();
        s.pixels = present_window_pixels(s.width, s.height);
        present_finish();
        return s;
    }
    static Shown overlay_frame(bool game_picture = true, s32 aspect = 0) {
        return frame(aspect, [&] { overlay_draw(game_picture); });
    }
};

#define OPEN_OR_SKIP(w, h) \
    if (!open(w, h)) GTEST_SKIP() << present_window_unavailable_reason()

TEST_P(Overlay, TheToastIsABoxWithItsText) {
    OPEN_OR_SKIP(640, 480);
    show_toast("Saved to slot 1");
    const Shown shown = overlay_frame();
    // The box from (8, 8), 24 high, is dark; the text in it is light.
    const SDL_Rect r = shown.drawn();
    EXPECT_EQ(r.x, 8);
    EXPECT_EQ(r.y, 8);
    EXPECT_EQ(r.h, 24);
    EXPECT_GT(r.w, 100);
    EXPECT_LT(shown.at(10, 10) & 0xFF, base & 0xFF);
    int light = 0;
    for (s32 y = 8; y < 32; y++)
        for (s32 x = 8; x < 200; x++) light += (shown.at(x, y) >> 16) > 0xC0;
    EXPECT_GT(light, 20);

    // Not at the exact nanosecond of its end.
    toast_until_ns = sdl_ticks_ns();
    EXPECT_EQ(overlay_frame().drawn().w, 0);
}

TEST_P(Overlay, TheRewindNoticeShowsForFourSecondsUntilANewerOne) {
    OPEN_OR_SKIP(640, 480);
    notify_rewind_hint();
    EXPECT_EQ(notice.action, 15);
    EXPECT_EQ(notice.prefix, "Hold");
    EXPECT_EQ(notice.suffix, "to rewind");
    const u64 now = sdl_ticks_ns();
    EXPECT_NEAR(double(notice.end_ns - now), 4e9, 5e7);
    const Shown shown = overlay_frame();
    // A dark line 436..466 across the middle, holding the text and the rewind key.
    const SDL_Rect r = shown.drawn();
    EXPECT_EQ(r.y, 436);
    EXPECT_EQ(r.h, 30);
    EXPECT_NEAR(r.x + r.w / 2.0, 320, 2);
    // The rewind key's picture (a light keycap) sits between the words.
    int keycap = 0;
    for (s32 y = 440; y < 462; y++)
        for (s32 x = r.x; x < r.x + r.w; x++) keycap += (shown.at(x, y) & 0xFF) > 0xE0 && (shown.at(x, y) >> 16) > 0xE0;
    EXPECT_GT(keycap, 30);

    // Past its end, or with no action, nothing.
    notice.end_ns = sdl_ticks_ns();
    EXPECT_EQ(overlay_frame().drawn().w, 0);
    notice_show(-1, "x", "y");
    EXPECT_EQ(overlay_frame().drawn().w, 0);

    // A newer notice replaces the one showing and runs its own 4 seconds.
    notify_rewind_hint();
    notice_show(9, "Press", "to jump");
    EXPECT_EQ(notice.action, 9);
    EXPECT_EQ(notice.prefix, "Press");
    EXPECT_GE(notice.end_ns, now + 4000000000ull);
}

// A box of the game's CROSS symbol (fire down: the K key without a
// controller) is mapped into the overlay: right-aligned on the box's right
// edge, centred on its height.
TEST_P(Overlay, PromptsSitOverTheGamesButtonSymbols) {
    OPEN_OR_SKIP(800, 450);
    const ButtonIconBox box{150, 100, 170, 120, 0x4000};
    struct Case {
        s32 aspect;
        bool still;
        double right;  // window x of the box's right edge
    };
    // 4:3 in 800 x 450: 600 x 450 from x 100; a console x of 170 of 320 is
    // 100 + 170 / 320 x 600. 16:9 fills the window and squeezes x about the
    // middle by 0.75, unless a still picture shows.
    for (const Case& c : {Case{0, false, 100 + 170.0 / 320 * 600}, Case{1, false, (160 + 10 * 0.75) / 320 * 800},
                          Case{1, true, 170.0 / 320 * 800}}) {
        SCOPED_TRACE(c.aspect * 10 + c.still);
        settings.gfx_aspect = c.aspect;
        settings_apply();
        replacement_hooks.screens_still_picture = c.still ? [](s32) { return true; } : [](s32) { return false; };
        const Shown shown = frame(c.aspect, [&] { prompt_overlay_draw({box}); });
        const SDL_Rect r = shown.drawn();
        ASSERT_GT(r.w, 0);
        EXPECT_NEAR(r.x + r.w, c.right, 3.0);
        // 20 console lines of 240 in 450 pixels, times 1.05, less the keycap's margin.
        EXPECT_NEAR(r.y + r.h / 2.0, 110.0 / 240 * 450, 3.0);
        EXPECT_LE(r.h, 20.0 / 240 * 450 * 1.05 + 1);
        EXPECT_GT(r.h, 20.0 / 240 * 450 * 0.7);
    }

    // No prompts for the bits, a box without height or one taller than the
    // overlay: nothing.
    settings.gfx_aspect = 0;
    settings_apply();
    for (const ButtonIconBox& b : {ButtonIconBox{150, 100, 170, 120, 0x0004}, ButtonIconBox{150, 100, 170, 100, 0x4000},
                                   ButtonIconBox{150, 120, 170, 100, 0x4000},
                                   ButtonIconBox{150, -4096, 170, 4096, 0x4000}})
        EXPECT_EQ(frame(0, [&] { prompt_overlay_draw({b}); }).drawn().w, 0) << b.buttons << " " << b.top << " " << b.bottom;
}

TEST_P(Overlay, CornerLabels) {
    OPEN_OR_SKIP(1920, 1080);
    settings.fpscounter = 1;
    measured_fps = 59.5;
    replacement_hooks.screens_title_picture = [](s32) { return true; };
    const u64 fps_redraws = corner_labels[0].redraws, version_redraws = corner_labels[1].redraws;
    // A 16:9 picture fills the window, so the corners show the labels.
    overlay_frame(true, 1);
    EXPECT_EQ(corner_labels[0].text, "60 FPS");
    EXPECT_EQ(corner_labels[0].width, 125);
    EXPECT_EQ(corner_labels[0].height, 34);
    EXPECT_EQ(corner_labels[1].text, "v1.0");
    EXPECT_EQ(corner_labels[1].width, 94);
    EXPECT_EQ(corner_labels[1].height, 34);
    // 13 pixels from the bottom corners: the frame rate at the left, the
    // version at the right.
    const Shown shown = overlay_frame(true, 1);
    EXPECT_EQ(corner_labels[0].redraws, fps_redraws + 1);  // unchanged texts are not drawn again
    EXPECT_EQ(corner_labels[1].redraws, version_redraws + 1);
    const s32 bottom = 1080 - 13 - 1, top = bottom - 33;
    EXPECT_TRUE(shown.changed_at(13, bottom));
    EXPECT_FALSE(shown.changed_at(12, bottom));
    EXPECT_FALSE(shown.changed_at(13, bottom + 1));
    EXPECT_TRUE(shown.changed_at(13 + 124, top));
    EXPECT_FALSE(shown.changed_at(13 + 125, top));
    EXPECT_FALSE(shown.changed_at(13, top - 1));
    EXPECT_TRUE(shown.changed_at(1920 - 13 - 1, bottom));
    EXPECT_FALSE(shown.changed_at(1920 - 13, bottom));
    EXPECT_TRUE(shown.changed_at(1920 - 13 - 94, top));
    EXPECT_FALSE(shown.changed_at(1920 - 13 - 95, top));

    // On a movie frame the version label is left out, even on the title.
    measured_fps = 30;
    const Shown movie = overlay_frame(false, 1);
    EXPECT_EQ(corner_labels[0].text, "30 FPS");
    EXPECT_FALSE(movie.changed_at(1920 - 13 - 1, bottom));
    EXPECT_TRUE(movie.changed_at(13, bottom));

    // Below 540 lines the text stays 12 pixels high.
    SDL_SetWindowSize(present_window_handle(), 640, 400);
    overlay_frame();
    EXPECT_EQ(corner_labels[0].height, 12 + 4);
    EXPECT_EQ(corner_labels[0].width, 7 * 12 * 3 / 5 + 8);
}

TEST_P(Overlay, Screenshots) {
    OPEN_OR_SKIP(320, 240);
    InTempFolder folder("overlay_shots");
    // A frame listed twice is written twice to one file.
    screenshot_frames = {7, 3, 7};
    screenshot_prefix = "run";
    emulated_frames.store(7);
    overlay_frame();
    EXPECT_TRUE(std::filesystem::exists("run_7.bmp"));
    EXPECT_FALSE(std::filesystem::exists("run_3.bmp"));
    screenshot_frames.clear();

    // F12 twice in the same second: the second name has _2.
    std::filesystem::create_directories("debug");
    std::ofstream("debug/shot_20260101_120000.bmp") << "x";
    EXPECT_EQ(screenshot_path("20260101_120000"), "debug/shot_20260101_120000_2.bmp");
    std::ofstream("debug/shot_20260101_120000_2.bmp") << "x";
    EXPECT_EQ(screenshot_path("20260101_120000"), "debug/shot_20260101_120000_3.bmp");
    EXPECT_EQ(screenshot_path("20260101_120001"), "debug/shot_20260101_120001.bmp");

    screenshot_requested = 1;
    overlay_frame();
    EXPECT_EQ(screenshot_requested, 0);
    ASSERT_EQ(toast_text.rfind("Screenshot saved: debug/shot_", 0), 0u) << toast_text;
    EXPECT_TRUE(std::filesystem::exists(toast_text.substr(std::string("Screenshot saved: ").size())));

    // A write that fails says so.
    std::filesystem::remove_all("debug");
    std::ofstream("debug") << "a file where the folder goes";
    screenshot_requested = 1;
    overlay_frame();
    EXPECT_EQ(toast_text.rfind("Screenshot failed: debug/shot_", 0), 0u) << toast_text;
}

INSTANTIATE_TEST_SUITE_P(Both, Overlay, testing::Values(renderer_opengl, renderer_vulkan),
                         [](const auto& info) { return std::string(renderer_kind_name(info.param)); });

}  // namespace
