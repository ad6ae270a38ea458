// The same command streams through the software rasteriser and the Vulkan
// renderer (gpu-replay in a hidden window under Xvfb), compared after
// read-back at native size: the recorded hardware scenes and this folder's
// own, at scales 1, 2 and 4, and against the OpenGL renderer at scale 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "replacements/png_io.h"
#include "tests/support/gl_context.h"
#include "tests/support/machine.h"

namespace fs = std::filesystem;

namespace {

bool have_display() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

const fs::path tool() { return fs::path(CORVANIX_BINARY_DIR) / "gpu-replay"; }

// What the validation layer says when it finds a fault (it runs in the tool
// when the tests run under it).
bool validation_message(const std::string& output) {
    for (const char* mark : {"VUID-", "Validation Error", "Validation Warning", "UNASSIGNED-"})
        if (output.find(mark) != std::string::npos) return true;
    return false;
}

std::vector<u8> replay(const fs::path& commands, const std::string& options, const fs::path& png) {
    std::string output;
    const int status = run_command(tool().string() + " " + commands.string() + " " + options + " --png " +
                                       png.string() + " 2>&1",
                                   &output);
    EXPECT_EQ(status, 0) << options << "\n" << output;
    EXPECT_FALSE(validation_message(output)) << options << "\n" << output;
    int w = 0, h = 0;
    std::vector<u8> rgb;
    EXPECT_TRUE(png_read_rgb(png.string(), w, h, rgb)) << png;
    return rgb;
}

struct Agreement {
    size_t differing = 0;  // pixels with any channel different
    size_t beyond = 0;     // pixels with a channel more than one 5-bit step away
};

Agreement compare(const std::vector<u8>& a, const std::vector<u8>& b) {
    Agreement r;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
        int worst = 0;
        for (int c = 0; c < 3; c++) worst = std::max(worst, std::abs((a[i + c] >> 3) - (b[i + c] >> 3)));
        if (worst > 0) r.differing++;
        if (worst > 1) r.beyond++;
    }
    return r;
}

// How closely the Vulkan picture must follow the software one.
enum class Rule {
    exact,              // every pixel equal
    triangles,          // 99 % of pixels equal: edges sample differently
    blends,             // every pixel within one 5-bit step
    blended_triangles,  // 99 % of pixels within one step
};

struct Scene {
    const char* name;  // a folder of the recorded scenes, or of this folder's own
    Rule rule;
    bool own = false;
};

const Scene scenes[] = {
    {"triangle", Rule::triangles},     {"quad", Rule::blended_triangles},     {"rectangles", Rule::blends},
    {"lines", Rule::triangles},        {"clipping", Rule::exact},             {"transparency", Rule::blends},
    {"texture-flip", Rule::exact},     {"vram-to-vram-overlap", Rule::exact}, {"mask-bit", Rule::exact},
    {"sprites", Rule::exact, true},    {"polygons", Rule::blended_triangles, true},
};
// (gp0-e1 holds status checks of a GPU unlike this one and no picture.)

void expect_agreement(const char* scene, Rule rule, const std::vector<u8>& want, const std::vector<u8>& got,
                      const std::string& what) {
    ASSERT_EQ(want.size(), got.size()) << what;
    const Agreement a = compare(want, got);
    std::printf("%s, %s: %zu pixels differ, %zu by more than one step\n", scene, what.c_str(), a.differing, a.beyond);
    const size_t one_percent = want.size() / 3 / 100;
    switch (rule) {
        case Rule::exact: EXPECT_EQ(a.differing, 0u) << what; break;
        case Rule::triangles: EXPECT_LE(a.differing, one_percent) << what; break;
        case Rule::blends: EXPECT_EQ(a.beyond, 0u) << what; break;
        case Rule::blended_triangles: EXPECT_LE(a.beyond, one_percent) << what; break;
    }
}

class VulkanScene : public testing::TestWithParam<Scene> {
protected:
    void SetUp() override {
        if (!have_display()) GTEST_SKIP() << "no display for a Vulkan window (the tests run under Xvfb)";
    }
};

TEST_P(VulkanScene, AgreesWithTheSoftwareAndOpenGlRenderers) {
    const Scene& scene = GetParam();
    const fs::path root = scene.own ? fs::path(CORVANIX_SOURCE_DIR) / "tests" / "render" / "scenes"
                                    : fs::path(CORVANIX_REFDATA_DIR) / "gpu";
    const fs::path commands = root / scene.name / "commands.txt";
    const fs::path work = test_temp_dir(std::string("vk_scene_") + scene.name);
    const std::vector<u8> software = replay(commands, "", work / "software.png");
    std::vector<u8> native;
    for (int scale : {1, 2, 4}) {
        const std::string options = "--renderer vulkan --scale " + std::to_string(scale);
        const std::vector<u8> vulkan = replay(commands, options, work / "vulkan.png");
        expect_agreement(scene.name, scene.rule, software, vulkan, "Vulkan at " + std::to_string(scale) + "x");
        // Read back at native size, an upscaled picture is the scale-1 picture.
        if (scale == 1) native = vulkan;
        else expect_agreement(scene.name, scene.rule, native, vulkan, std::to_string(scale) + "x against 1x");
    }
    // The same shader text on both Mesa drivers: equal, or within one step
    // where they round differently.
    if (gl_context_available()) {
        const std::vector<u8> opengl = replay(commands, "--renderer opengl --scale 1", work / "opengl.png");
        expect_agreement(scene.name, Rule::blends, opengl, native, "Vulkan against OpenGL at 1x");
    }
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Recorded, VulkanScene, testing::ValuesIn(scenes), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '-' || c == '.') c = '_';
    return name;
});

TEST(GpuReplayVulkan, ChecksAgainstAnExpectedPictureAndNeedsADisplay) {
    const fs::path commands = fs::path(CORVANIX_SOURCE_DIR) / "tests" / "render" / "scenes" / "sprites" / "commands.txt";
    const std::string run = tool().string() + " " + commands.string();
    std::string output;
    // Without a display the tool says why and ends with 2.
    EXPECT_EQ(run_command("env -u DISPLAY -u WAYLAND_DISPLAY " + run + " --renderer vulkan 2>&1", &output), 2)
        << output;
    EXPECT_NE(output.find("needs a display"), std::string::npos) << output;
    if (!have_display()) GTEST_SKIP() << "no display for a Vulkan window (the tests run under Xvfb)";
    const fs::path work = test_temp_dir("gpu_replay_vulkan");
    replay(commands, "", work / "software.png");
    EXPECT_EQ(run_command(run + " --renderer vulkan --scale 2 --expect " + (work / "software.png").string(), &output),
              0)
        << output;
    EXPECT_NE(output.find("524288 passed, 0 failed"), std::string::npos) << output;
    // A picture that differs fails it.
    std::vector<u8> other(1024 * 512 * 3, 0x80);
    ASSERT_TRUE(png_write_rgb((work / "grey.png").string(), 1024, 512, other.data()));
    EXPECT_EQ(run_command(run + " --renderer vulkan --expect " + (work / "grey.png").string(), &output), 1) << output;
    fs::remove_all(work);
}

}  // namespace
