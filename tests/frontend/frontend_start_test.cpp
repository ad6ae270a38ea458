#include <gtest/gtest.h>

#include <signal.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/display_pacing.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/launch_options.h"
#include "frontend/renderer_choice.h"
#include "frontend/settings_file.h"
#include "frontend/toast.h"
#include "frontend/window_open.h"
#include "platform/sdl_layer.h"
#include "render/hw_renderer.h"
#include "render/renderer_kind.h"
#include "render/vulkan_device.h"
#include "runtime/settings.h"
#include "tests/frontend/settings_fixture.h"
#include "tests/support/machine.h"
#include "tests/support/recording_present.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowSize, FromScaleAspectAndTheUsableArea) {
    struct Case {
        const char* what;
        s32 aspect;
        int scale;
        bool bounds_known;
        DisplayBounds bounds;
        WindowSize expected;
    };
    const Case cases[] = {
        {"no scale: 1080 lines", 1, 0, false, {}, {1920, 1080}},
        {"scale 9 on 1920x1040", 1, 9, true, {0, 0, 1920, 1040}, {1778, 1000}},
        {"never below 240 lines", 1, 9, true, {0, 0, 300, 200}, {427, 240}},
        {"stretch sizes as 4:3", 3, 2, false, {}, {640, 480}},
        {"an unknown mode sizes as 4:3", 7, 2, false, {}, {640, 480}},
        {"fits as it is", 1, 4, true, {0, 0, 1920, 1080}, {1707, 960}},
        {"narrow area limits by width", 5, 4, true, {0, 0, 1936, 2000}, {1920, 540}},
        {"a huge scale does not overflow", 0, INT_MAX, false, {}, {21845, 16384}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowSize got = window_size_for(c.aspect, c.scale, c.bounds_known ? &c.bounds : nullptr);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
}

TEST(RendererChoice, FirstChoice) {
    struct Case {
        s32 override;
        bool settings_read;
        u8 setting;
        s32 expected;
    };
    const Case cases[] = {
        {-1, false, 0, renderer_vulkan}, {-1, true, 0, renderer_opengl}, {-1, true, 1, renderer_vulkan},
        {0, false, 1, renderer_opengl},  {1, true, 0, renderer_vulkan},  {5, true, 1, renderer_opengl},
    };
    for (const Case& c : cases)
        EXPECT_EQ(first_renderer_choice(c.override, c.settings_read, c.setting), c.expected)
            << c.override << " " << c.settings_read << " " << int(c.setting);
}

TEST(FramePacing, VsyncOnlyOnAKnownRateNear60) {
    EXPECT_TRUE(vsync_pacing_possible(true, 60.0f));
    EXPECT_TRUE(vsync_pacing_possible(true, 59.94f));
    EXPECT_FALSE(vsync_pacing_possible(true, 58.5f));
    EXPECT_FALSE(vsync_pacing_possible(true, 61.5f));
    EXPECT_FALSE(vsync_pacing_possible(true, 144.0f));
    // The 60 Hz assumed when the display says nothing must not stand in for a real rate.
    EXPECT_FALSE(vsync_pacing_possible(false, 60.0f));
}

// Starts the real front end: SDL with a window (Xvfb, or SDL's offscreen video
// without a display), the real OpenGL presentation (recorded) and a dummy audio device.
class FrontendStartTest : public SettingsTest {
protected:
    static bool graphics_available() {
        static const int available = [] {
            if (!sdl_start()) return 0;
            sdl_gl_request_core_33();
            SDL_Window* w = sdl_create_window("probe", 64, 64, window_opengl);
            void* context = w ? sdl_gl_create_context(w) : nullptr;
            if (context) sdl_gl_delete_context(context);
            if (w) sdl_destroy_window(w);
            sdl_stop();
            return context ? 1 : 0;
        }();
        return available != 0;
    }

    static bool vulkan_windows() { return std::getenv("DISPLAY") != nullptr; }
    // The Vulkan loader finds no driver, so Vulkan cannot start.
    static void vulkan_never_starts() { setenv("VK_ICD_FILENAMES", "/nonexistent/no_vulkan_driver.json", 1); }

    void SetUp() override {
        SettingsTest::SetUp();
        if (!graphics_available()) GTEST_SKIP() << "no OpenGL window can be made here (no display, no offscreen EGL)";
        setenv("VELD_NO_DIALOGS", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("VELD_BACKGROUND");
        recording_present_install();
        renderer_override = -1;
        opengl_window_crashed = 0;
        window_create_fault = nullptr;
        toast_text.clear();
    }

    void TearDown() override {
        frontend_shutdown();
        unsetenv("VK_ICD_FILENAMES");
        recording_present_remove();
        renderer_override = -1;
        window_create_fault = nullptr;
        SettingsTest::TearDown();
    }

    std::string start(bool expect = true) {
        testing::internal::CaptureStderr();
        bool ok = frontend_start("Corvanix", 2);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, expect) << log;
        return log;
    }

    static bool has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }
};

TEST_F(FrontendStartTest, OpensTheSavedRendererWithoutFirstBoot) {
    const std::string file = "gfx scale=3 aspect=0 crt=0 filter=1 fps=60\naa 1\nrenderer opengl\n";
    write_whole_file(test_settings_file(), file);
    std::string log = start();
    EXPECT_TRUE(graphics_started);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(renderer_kind(), renderer_opengl);
    EXPECT_EQ(recording_present.init_kinds, std::vector<s32>{renderer_opengl});
    EXPECT_NE(sdl_gl_current_context(), nullptr);  // the real OpenGL presentation runs
    EXPECT_TRUE(has(log, "===== Corvanix v1.0 report log, started ")) << log;
    EXPECT_TRUE(has(log, "system: Linux ")) << log;
    EXPECT_TRUE(has(log, "memory: ")) << log;
    EXPECT_TRUE(has(log, "logical cores")) << log;
    EXPECT_TRUE(has(log, "setting: gfx scale=3 aspect=0 crt=0 filter=1 fps=60")) << log;
    EXPECT_TRUE(has(log, "setting: renderer opengl")) << log;
    EXPECT_TRUE(has(log, "renderer: OpenGL")) << log;
    EXPECT_TRUE(has(log, "pacing by")) << log;
    EXPECT_FALSE(has(log, "first boot")) << log;
    EXPECT_NE(audio_stream, nullptr) << log;
    // The settings were applied with the window up: the OpenGL renderer runs
    // at scale 3 and the filter is set.
    EXPECT_TRUE(has(log, "hardware renderer: 3x (3072x1536 VRAM), 1x MSAA")) << log;
    EXPECT_EQ(settings_applied.scale, 3);
    EXPECT_EQ(hwr_filter(), 1);
    EXPECT_GT(pacing_target_ns, 0);
    // The saved file is only read.
    EXPECT_EQ(read_whole_file(test_settings_file()), file);

    frontend_shutdown();
    EXPECT_FALSE(hw_renderer_active());
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(audio_stream, nullptr);
    EXPECT_FALSE(graphics_started);
}

// The first boot tries Vulkan first; where it cannot start it falls back to
// OpenGL and chooses its settings for OpenGL.
TEST_F(FrontendStartTest, FirstBootTriesVulkanThenFallsBack) {
    vulkan_never_starts();
    std::string log = start();
    // Without a Vulkan driver SDL makes no Vulkan window.
    ASSERT_FALSE(recording_present.init_kinds.empty());
    EXPECT_EQ(recording_present.init_kinds.back(), renderer_opengl);
    EXPECT_TRUE(has(log, "Vulkan did not start; using OpenGL")) << log;
    EXPECT_EQ(toast_text, "Vulkan unavailable - using OpenGL");
    EXPECT_TRUE(has(log, "renderer: OpenGL")) << log;
    EXPECT_TRUE(has(log, "first boot: OpenGL (integrated or unknown, 0 MB)")) << log;
    std::string saved = read_whole_file(test_settings_file());
    EXPECT_TRUE(has(saved, "renderer opengl\n")) << saved;
    EXPECT_TRUE(has(saved, "fullscreen 1\n")) << saved;
}

// Where Vulkan runs (lavapipe under Xvfb here) the first boot keeps it and
// chooses its settings for the Vulkan device it found.
TEST_F(FrontendStartTest, FirstBootStartsVulkan) {
    if (!vulkan_windows()) GTEST_SKIP() << "SDL makes no Vulkan windows without a display";
    std::string log = start();
    EXPECT_EQ(recording_present.init_kinds, std::vector<s32>{renderer_vulkan});
    EXPECT_EQ(renderer_kind(), renderer_vulkan);
    EXPECT_NE(vk_physical_device(), VK_NULL_HANDLE);
    EXPECT_TRUE(has(log, "renderer: Vulkan")) << log;
    EXPECT_FALSE(has(log, "Vulkan did not start")) << log;
    EXPECT_TRUE(has(log, "first boot: llvmpipe")) << log;
    EXPECT_TRUE(has(read_whole_file(test_settings_file()), "renderer vulkan\n"));
    frontend_shutdown();
    EXPECT_EQ(vk_physical_device(), VK_NULL_HANDLE);
}

TEST_F(FrontendStartTest, OpenGLFailureFallsBackToVulkan) {
    if (!vulkan_windows()) GTEST_SKIP() << "SDL makes no Vulkan windows without a display";
    write_whole_file(test_settings_file(), "renderer opengl\n");
    recording_present.refuse_opengl = true;
    recording_present.vulkan_starts = true;
    std::string log = start();
    EXPECT_TRUE(has(log, "OpenGL did not start; using Vulkan")) << log;
    EXPECT_EQ(toast_text, "OpenGL unavailable - using Vulkan");
    EXPECT_EQ(renderer_kind(), renderer_vulkan);
    EXPECT_TRUE(has(log, "renderer: Vulkan")) << log;
}

// With --renderer opengl a driver crash is a plain failure: no restart.
TEST_F(FrontendStartTest, CrashWithOpenGLAskedForFallsBackInPlace) {
    if (!vulkan_windows()) GTEST_SKIP() << "SDL makes no Vulkan windows without a display";
    write_whole_file(test_settings_file(), "renderer opengl\n");
    renderer_override = 0;
    recording_present.vulkan_starts = true;
    window_create_fault = [] {
        if (renderer_kind() == renderer_opengl) raise(SIGSEGV);
    };
    std::string log = start();
    EXPECT_TRUE(opengl_window_crashed);
    EXPECT_FALSE(has(log, "restarting")) << log;
    EXPECT_TRUE(has(log, "OpenGL did not start; using Vulkan")) << log;
    EXPECT_EQ(renderer_kind(), renderer_vulkan);
}

TEST_F(FrontendStartTest, NoRendererAtAllIsFatal) {
    write_whole_file(test_settings_file(), "renderer opengl\n");
    recording_present.refuse_opengl = true;
    vulkan_never_starts();
    EXPECT_DEATH(frontend_start("Corvanix", 2), "Could not start the graphics: this needs OpenGL 3.3 or Vulkan 1.3.");
}

TEST_F(FrontendStartTest, NoAudioDeviceRunsSilent) {
    write_whole_file(test_settings_file(), "renderer opengl\n");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string log = start();
    EXPECT_EQ(audio_stream, nullptr);
    EXPECT_TRUE(has(log, "no audio device: ")) << log;
    EXPECT_TRUE(graphics_started);
}

// A display that does not report its rate, or refuses the swap interval (Xvfb
// does both), must not be trusted to pace the game.
TEST_F(FrontendStartTest, PacingFallsBackToTheTimerWhenVsyncCannotPace) {
    write_whole_file(test_settings_file(), "renderer opengl\n");
    std::string log = start();
    if (vsync_pacing) {
        EXPECT_TRUE(has(log, "pacing by vsync")) << log;
        EXPECT_TRUE(recording_present.vsync_requested);
    } else {
        EXPECT_TRUE(has(log, "pacing by timer")) << log;
        EXPECT_FALSE(recording_present.vsync_requested);
        EXPECT_FALSE(vsync_on);
    }
    if (has(log, "display refresh unknown")) {
        EXPECT_FALSE(vsync_pacing);
    }
}

TEST_F(FrontendStartTest, ToastReplacesTheEarlierOne) {
    show_toast("first");
    u64 first_until = toast_until_ns;
    show_toast("second");
    EXPECT_EQ(toast_text, "second");
    EXPECT_GE(toast_until_ns, first_until);
}

// The child of the restart tests: a front-end start whose OpenGL window creation
// crashes as many times as the counter file says (over all restarts).
TEST(FrontendRestartChild, DISABLED_StartWithInjectedCrashes) {
    const char* counter = std::getenv("CORVANIX_TEST_CRASHES");
    const char* settings = std::getenv("CORVANIX_TEST_SETTINGS");
    if (!counter || !settings) GTEST_SKIP();
    setenv("VELD_SETTINGS", settings, 1);
    int left = 0;
    std::ifstream(counter) >> left;
    if (left > 0) {
        std::ofstream(counter, std::ios::trunc) << left - 1;
        window_create_fault = [] {
            if (renderer_kind() == renderer_opengl) raise(SIGSEGV);
        };
    }
    ASSERT_TRUE(frontend_start("Corvanix", 2));
    std::printf("child started: renderer %s\n", renderer_kind_name(renderer_kind()));
    frontend_shutdown();
}

class FrontendRestartTest : public FrontendStartTest {
protected:
    // Runs the child in a fresh folder; returns its exit status, output in `out`.
    int run_child(const std::string& folder, int crashes, std::string& out) {
        std::ofstream(folder + "/crashes") << crashes;
        std::string exe = fs::read_symlink("/proc/self/exe").string();
        std::string command = "cd '" + folder +
                              "' && env -u VELD_RESTARTED VELD_NO_DIALOGS=1 SDL_AUDIODRIVER=dummy"
                              " VK_ICD_FILENAMES=/nonexistent/no_vulkan_driver.json"
                              " CORVANIX_TEST_SETTINGS='" + folder + "/settings.ini' CORVANIX_TEST_CRASHES='" + folder +
                              "/crashes' '" + exe +
                              "' --gtest_also_run_disabled_tests"
                              " --gtest_filter=FrontendRestartChild.DISABLED_StartWithInjectedCrashes";
        return run_command(command, &out);
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    }
};

TEST_F(FrontendRestartTest, OneRestartThenTheFallback) {
    std::string folder = test_temp_dir("restart_once");
    write_whole_file(folder + "/settings.ini", "renderer opengl\n");
    std::string out;
    int status = run_child(folder, 1, out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(count(out, "the OpenGL driver crashed while opening the window: switching to Vulkan and restarting"), 1)
        << out;
    // The restarted program tries the saved Vulkan first and falls back to OpenGL.
    EXPECT_EQ(count(out, "Vulkan did not start; using OpenGL"), 1) << out;
    EXPECT_EQ(count(out, "child started: renderer OpenGL"), 1) << out;
    EXPECT_TRUE(has(read_whole_file(folder + "/settings.ini"), "renderer vulkan\n"));
    fs::remove_all(folder);
}

// When the switch to Vulkan cannot be saved, the restarted program would crash
// and restart for ever: it restarts once only and then falls back in place.
TEST_F(FrontendRestartTest, NeverASecondRestart) {
    std::string folder = test_temp_dir("restart_loop");
    write_whole_file(folder + "/settings.ini", "renderer opengl\n");
    fs::create_directory(folder + "/settings.ini.new");
    std::string out;
    int status = run_child(folder, 5, out);
    EXPECT_NE(status, 0) << out;
    EXPECT_EQ(count(out, "switching to Vulkan and restarting"), 1) << out;
    EXPECT_EQ(count(out, "OpenGL did not start; using Vulkan"), 1) << out;
    EXPECT_TRUE(has(out, "Could not start the graphics")) << out;
    EXPECT_EQ(read_whole_file(folder + "/settings.ini"), "renderer opengl\n");
    fs::remove_all(folder);
}

}  // namespace
