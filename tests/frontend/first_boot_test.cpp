#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/first_boot.h"
#include "platform/sdl_layer.h"
#include "render/renderer_kind.h"
#include "render/vulkan_device.h"
#include "runtime/settings.h"
#include "tests/frontend/settings_fixture.h"
#include "tests/support/present_window.h"

namespace {

DisplayProbe probe(bool vulkan, bool discrete, u64 mb, s32 w, s32 h, s32 hz) {
    DisplayProbe p;
    p.vulkan = vulkan;
    p.discrete = discrete;
    p.video_memory_mb = mb;
    p.desktop_width = w;
    p.desktop_height = h;
    p.refresh_hz = hz;
    return p;
}

TEST(FirstBootChoice, ByDesktopAndGraphicsClass) {
    struct Case {
        const char* what;
        DisplayProbe probe;
        DisplayChoice expected;  // scale, aa, msaa, frame rate, aspect
    };
    DisplayProbe handheld = probe(true, true, 16384, 1280, 800, 60);
    handheld.handheld = true;
    const Case cases[] = {
        {"OpenGL 1080p60", probe(false, false, 0, 1920, 1080, 60), {5, 1, 1, 60, 1}},
        {"discrete 6 GB 1440p144", probe(true, true, 6144, 2560, 1440, 144), {6, 1, 4, 120, 1}},
        {"discrete 12 GB 4K60", probe(true, true, 12288, 3840, 2160, 60), {9, 3, 8, 60, 1}},
        {"discrete 12 GB 4K120", probe(true, true, 12288, 3840, 2160, 120), {9, 3, 8, 120, 1}},
        {"exactly 4 GB is the middle class", probe(true, true, 4096, 3840, 2160, 60), {9, 3, 4, 60, 1}},
        {"exactly 8 GB is the top class", probe(true, true, 8192, 1920, 1080, 60), {5, 3, 8, 60, 1}},
        {"discrete 3 GB 1280x1024 at 75", probe(true, true, 3072, 1280, 1024, 75), {5, 1, 2, 75, 0}},
        {"discrete 3 GB at 100 Hz", probe(true, true, 3072, 1920, 1080, 100), {5, 1, 2, 90, 1}},
        {"ultra-wide", probe(false, false, 0, 3440, 1440, 60), {5, 1, 1, 60, 4}},
        {"16:10", probe(false, false, 0, 1280, 800, 60), {4, 1, 1, 60, 2}},
        {"super ultra-wide", probe(false, false, 0, 5120, 1440, 60), {5, 1, 1, 60, 5}},
        {"integrated Vulkan with much memory", probe(true, false, 65536, 3840, 2160, 144), {5, 1, 1, 60, 1}},
        {"handheld", handheld, {4, 1, 1, 60, 2}},
        {"a 720-line desktop rounds up", probe(false, false, 0, 1366, 768, 60), {4, 1, 1, 60, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayChoice got = first_boot_choice(c.probe);
        EXPECT_EQ(got.scale, c.expected.scale);
        EXPECT_EQ(got.aa, c.expected.aa);
        EXPECT_EQ(got.msaa, c.expected.msaa);
        EXPECT_EQ(got.frame_rate, c.expected.frame_rate);
        EXPECT_EQ(got.aspect, c.expected.aspect);
    }
}

using FirstBootSettingsTest = SettingsTest;

TEST_F(FirstBootSettingsTest, StoresWritesAndLogsTheChoice) {
    settings.fullscreen = 0;
    testing::internal::CaptureStderr();
    first_boot_settings(probe(true, true, 6144, 2560, 1440, 144));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.gfx_scale, 6);
    EXPECT_EQ(settings.gfx_fps, 120);
    EXPECT_EQ(settings.msaa, 4);
    EXPECT_EQ(settings.renderer, 1);
    EXPECT_EQ(settings.fullscreen, 1);
    EXPECT_NE(log.find("first boot: OpenGL (discrete, 6144 MB), desktop 2560x1440 at 144 Hz -> 6x scale, aa 1, "
                       "msaa 4, 120 fps, aspect 1, Vulkan"),
              std::string::npos)
        << log;
    std::string saved = read_whole_file(test_settings_file());
    EXPECT_NE(saved.find("gfx scale=6 aspect=1 crt=0 filter=0 fps=120\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("renderer vulkan\n"), std::string::npos);
}

// The probe of this machine's own Vulkan device (Mesa's lavapipe here) as the
// Vulkan presentation chose it: a CPU device, so it is not discrete and gets
// the class of everything but discrete GPUs.
TEST_F(FirstBootSettingsTest, RealVulkanDeviceProbe) {
    if (!present_window_open(64, 48, renderer_vulkan)) GTEST_SKIP() << present_window_unavailable_reason();
    ASSERT_NE(vk_physical_device(), VK_NULL_HANDLE);
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(vk_physical_device(), &properties);
    DisplayProbe p = display_probe_read();
    present_window_close();
    EXPECT_EQ(vk_physical_device(), VK_NULL_HANDLE);  // none once Vulkan stopped

    EXPECT_TRUE(p.vulkan);
    EXPECT_EQ(p.gpu_name, properties.deviceName);
    EXPECT_EQ(p.discrete, properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU);
    if (std::string(properties.deviceName).find("llvmpipe") != std::string::npos) {
        EXPECT_FALSE(p.discrete);
        EXPECT_GT(p.video_memory_mb, 0u);  // lavapipe reports system memory as device-local
        DisplayChoice c = first_boot_choice(p);
        EXPECT_LE(c.scale, 5);
        EXPECT_EQ(c.frame_rate, 60);
        EXPECT_EQ(c.msaa, 1);
    }
}

TEST_F(FirstBootSettingsTest, ProbeWithoutVulkanDescribesOpenGL) {
    renderer_kind_set(renderer_opengl);
    DisplayProbe p = display_probe_read();
    EXPECT_FALSE(p.vulkan);
    EXPECT_FALSE(p.discrete);
    EXPECT_EQ(p.video_memory_mb, 0u);
    EXPECT_EQ(p.gpu_name, "OpenGL");
    // SDL is not started here: the desktop is not known and the defaults stay.
    EXPECT_EQ(p.desktop_width, 1920);
    EXPECT_EQ(p.desktop_height, 1080);
    EXPECT_EQ(p.refresh_hz, 60);
}

}  // namespace
