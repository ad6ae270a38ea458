// The same command streams through the software rasteriser and the OpenGL
// renderer (gpu-replay, headless), compared after read-back at native size:
// the recorded hardware scenes and scenes of this test's own, at scales 1, 2
// and 4.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "replacements/png_io.h"
#include "tests/support/gl_context.h"
#include "tests/support/machine.h"

namespace fs = std::filesystem;

namespace {

struct Agreement {
    size_t differing = 0;  // pixels with any channel different
    size_t beyond = 0;     // pixels with a channel more than the tolerance away
};

Agreement compare(const std::vector<u8>& a, const std::vector<u8>& b, int tolerance) {
    Agreement r;
    for (size_t i = 0; i + 2 < a.size(); i += 3) {
        int worst = 0;
        for (int c = 0; c < 3; c++) worst = std::max(worst, std::abs((a[i + c] >> 3) - (b[i + c] >> 3)));
        if (worst > 0) r.differing++;
        if (worst > tolerance) r.beyond++;
    }
    return r;
}

std::vector<u8> replay(const fs::path& commands, const std::string& options, const fs::path& png) {
    const fs::path tool = fs::path(CORVANIX_BINARY_DIR) / "gpu-replay";
    std::string output;
    const int status = run_command(tool.string() + " " + commands.string() + " " + options + " --png " + png.string(),
                                   &output);
    EXPECT_EQ(status, 0) << options << "\n" << output;
    int w = 0, h = 0;
    std::vector<u8> rgb;
    EXPECT_TRUE(png_read_rgb(png.string(), w, h, rgb)) << png;
    return rgb;
}

// How closely the OpenGL picture must follow the software one.
enum class Rule {
    exact,             // every pixel equal
    triangles,         // 99 % of pixels equal: edges sample differently
    blends,            // every pixel within one 5-bit step
    blended_triangles, // 99 % of pixels within one step
};

struct Scene {
    const char* name;  // a folder of the recorded scenes, or of this test's own
    Rule rule;
    bool own = false;
};

const Scene scenes[] = {
    {"triangle", Rule::triangles},     {"quad", Rule::blended_triangles},    {"rectangles", Rule::blends},
    {"lines", Rule::triangles},        {"clipping", Rule::exact},            {"transparency", Rule::blends},
    {"texture-flip", Rule::exact},     {"vram-to-vram-overlap", Rule::exact}, {"mask-bit", Rule::exact},
    {"sprites", Rule::exact, true},    {"polygons", Rule::blended_triangles, true},
};

void expect_agreement(const Scene& scene, const std::vector<u8>& want, const std::vector<u8>& got, int scale,
                      const char* against) {
    ASSERT_EQ(want.size(), got.size());
    const Agreement exact = compare(want, got, 0), near = compare(want, got, 1);
    std::printf("%s at %dx against %s: %zu pixels differ, %zu by more than one step\n", scene.name, scale, against,
                exact.differing, near.beyond);
    const size_t one_percent = want.size() / 3 / 100;
    switch (scene.rule) {
        case Rule::exact: EXPECT_EQ(exact.differing, 0u) << against; break;
        case Rule::triangles: EXPECT_LE(exact.differing, one_percent) << against; break;
        case Rule::blends: EXPECT_EQ(near.beyond, 0u) << against; break;
        case Rule::blended_triangles: EXPECT_LE(near.beyond, one_percent) << against; break;
    }
}

class GlScene : public testing::TestWithParam<std::tuple<Scene, int>> {
protected:
    void SetUp() override {
        if (!gl_context_available()) GTEST_SKIP() << gl_context_unavailable_reason();
    }
};

TEST_P(GlScene, AgreesWithTheSoftwareRenderer) {
    const auto& [scene, scale] = GetParam();
    const fs::path root = scene.own ? fs::path(CORVANIX_SOURCE_DIR) / "tests" / "render" / "scenes"
                                    : fs::path(CORVANIX_REFDATA_DIR) / "gpu";
    const fs::path commands = root / scene.name / "commands.txt";
    const fs::path work = test_temp_dir(std::string("gl_scene_") + scene.name + std::to_string(scale));
    const std::vector<u8> software = replay(commands, "", work / "software.png");
    const std::vector<u8> opengl =
        replay(commands, "--renderer opengl --scale " + std::to_string(scale), work / "opengl.png");
    expect_agreement(scene, software, opengl, scale, "software");
    if (scale > 1) {
        // Read back at native size, an upscaled picture is the scale-1 picture.
        const std::vector<u8> native = replay(commands, "--renderer opengl --scale 1", work / "native.png");
        expect_agreement(scene, native, opengl, scale, "OpenGL at 1x");
    }
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Recorded, GlScene, testing::Combine(testing::ValuesIn(scenes), testing::Values(1, 2, 4)),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name + "_x" + std::to_string(std::get<1>(info.param));
                         });

TEST(GpuReplayTool, ChecksAnOpenGlPictureAgainstAnExpectedOne) {
    if (!gl_context_available()) GTEST_SKIP() << gl_context_unavailable_reason();
    const fs::path commands = fs::path(CORVANIX_SOURCE_DIR) / "tests" / "render" / "scenes" / "polygons" / "commands.txt";
    const fs::path work = test_temp_dir("gpu_replay_opengl");
    replay(commands, "", work / "software.png");
    const std::string tool = (fs::path(CORVANIX_BINARY_DIR) / "gpu-replay").string() + " " + commands.string();
    std::string output;
    // Triangle edges differ between the renderers, so the exact comparison fails ...
    EXPECT_EQ(run_command(tool + " --renderer opengl --scale 2 --expect " + (work / "software.png").string(), &output),
              1)
        << output;
    // ... and a software picture matches itself.
    EXPECT_EQ(run_command(tool + " --expect " + (work / "software.png").string(), &output), 0) << output;
    EXPECT_NE(output.find("524288 passed, 0 failed"), std::string::npos) << output;
    EXPECT_EQ(run_command(tool + " --renderer metal", &output), 2) << output;
    EXPECT_EQ(run_command(tool + " --renderer opengl --scale 10", &output), 2) << output;
    fs::remove_all(work);
}

}  // namespace
