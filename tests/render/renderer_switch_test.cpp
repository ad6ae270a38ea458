// Choosing between the software and the hardware renderer: what the GPU asks
// of the back end, and a scene that changes renderer half-way.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "render/gpu_renderer.h"
#include "render/hw_renderer_state.h"
#include "replacements/screens_standin.h"
#include "runtime/state_stream.h"
#include "tests/render/gl_fixture.h"
#include "tests/support/recording_backend.h"

namespace {

std::vector<std::vector<s64>> args_of(const std::string& op) {
    std::vector<std::vector<s64>> out;
    for (const BackendCall& c : recorded(op)) out.push_back(c.args);
    return out;
}

class RendererChoice : public testing::Test {
protected:
    void SetUp() override {
        gpu_machine_reset();
        recording_backend_install();
        screens_standin = ScreensStandin{};
    }
    void TearDown() override { recording_backend_remove(); }
};

TEST_F(RendererChoice, StartsRestartsAndStopsWithVramKept) {
    EXPECT_EQ(gpu_set_renderer(2, 4), 2);
    EXPECT_EQ(args_of("init"), (std::vector<std::vector<s64>>{{2}}));
    EXPECT_EQ(recorded("upload_all").size(), 1u);
    EXPECT_EQ(screens_standin.tracking_resets, 1u);
    EXPECT_EQ(hwr_msaa_request(), 4);

    // The same choice again only reads VRAM back.
    recording_backend.calls.clear();
    EXPECT_EQ(gpu_set_renderer(2, 4), 2);
    ASSERT_EQ(recording_backend.calls.size(), 1u);
    EXPECT_EQ(recording_backend.calls[0].op, "readback");
    EXPECT_EQ(recording_backend.calls[0].args, (std::vector<s64>{0, 0, 1024, 512}));

    // Another scale or sample count restarts: read back, shut down, start, upload.
    for (auto [scale, samples] : {std::pair{3, 4}, std::pair{3, 2}}) {
        recording_backend.calls.clear();
        EXPECT_EQ(gpu_set_renderer(scale, samples), 3);
        std::vector<std::string> ops;
        for (const BackendCall& c : recording_backend.calls) ops.push_back(c.op);
        EXPECT_EQ(ops, (std::vector<std::string>{"readback", "shutdown", "init", "upload_all"}));
    }

    // Scale 0: read back, shut down, software from then on.
    recording_backend.calls.clear();
    EXPECT_EQ(gpu_set_renderer(0, 1), 0);
    std::vector<std::string> ops;
    for (const BackendCall& c : recording_backend.calls) ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"readback", "shutdown"}));
    EXPECT_FALSE(hw_renderer_active());
    gp0({0x60FFFFFF, xy(0, 0), wh(2, 2)});
    EXPECT_EQ(vram_at(1, 1), 0x7FFF);  // drawn in software
}

TEST_F(RendererChoice, AFailedStartNamesTheRendererAndKeepsSoftware) {
    recording_backend.refuse_start = true;
    vram_at(3, 3) = 0x4321;
    testing::internal::CaptureStderr();
    EXPECT_EQ(gpu_set_renderer(2, 1), 0);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("OpenGL renderer unavailable, using the software renderer"), std::string::npos) << log;
    EXPECT_FALSE(hw_renderer_active());
    EXPECT_TRUE(recorded("upload_all").empty());
    EXPECT_EQ(vram_at(3, 3), 0x4321);

    // Under the Vulkan kind the Vulkan back end is asked, and named when it fails.
    recording_backend_remove();
    renderer_kind_set(renderer_vulkan);
    testing::internal::CaptureStderr();
    EXPECT_EQ(gpu_set_renderer(2, 1), 0);
    log = testing::internal::GetCapturedStderr();
    renderer_kind_set(renderer_opengl);
    EXPECT_NE(log.find("Vulkan renderer unavailable, using the software renderer"), std::string::npos) << log;
    EXPECT_EQ(log.find("OpenGL renderer unavailable"), std::string::npos) << log;
}

TEST_F(RendererChoice, ReadingBackDuringAnUploadKeepsWhatItWrote) {
    // The hardware renderer gets an upload only when it ends; a read-back in the
    // middle must not overwrite the pixels written so far with older ones.
    for (const char* reader : {"renderer change", "state save"}) {
        SCOPED_TRACE(reader);
        ASSERT_EQ(gpu_set_renderer(1, 1), 1);
        recording_backend.calls.clear();
        gp0({0xA0000000, xy(10, 20), wh(4, 4), 0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555});
        if (std::string(reader) == "state save") {
            StateStream out;
            gpu_serialize_chunk(out);
        } else {
            gpu_set_renderer(1, 2);
        }
        EXPECT_EQ(args_of("upload"), (std::vector<std::vector<s64>>{{10, 20, 4, 2}, {10, 22, 2, 1}}));
        ASSERT_GE(recording_backend.calls.size(), 3u);
        EXPECT_EQ(recording_backend.calls[2].op, "readback");
        gp1(0x01000000);  // ends the upload
        gpu_set_renderer(0, 1);
    }
}

// Draws everything batched so far and returns the batches.
std::vector<BackendCall> drawn() {
    hwr_flush();
    return recorded("flush");
}

TEST_F(RendererChoice, TheGpuHandsItsPrimitivesToTheBatcher) {
    ASSERT_EQ(gpu_set_renderer(1, 1), 1);
    recording_backend.calls.clear();
    // A textured Gouraud triangle, 8-bit, semi-transparent in mode 2 by its page.
    const u32 page = 9 | (2 << 5) | (1 << 7);
    gp0({0x36102030, xy(10, 20), (481u << 22) | (2u << 16) | 0x0504, 0x00405060, xy(40, 20), (page << 16) | 0x0908,
         0x00708090, xy(10, 50), 0x0E01});
    auto batches = drawn();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].vertices.size(), 3u);
    const HwVertex& v = batches[0].vertices[1];
    EXPECT_EQ(v.x, 40.0f);
    EXPECT_EQ(v.y, 20.0f);
    EXPECT_EQ(v.u, 8.0f);
    EXPECT_EQ(v.v, 9.0f);
    EXPECT_EQ(v.r, 0x60);
    EXPECT_EQ(v.info_x, 576u | (1u << 20) | (1u << 22));
    EXPECT_EQ(v.info_y, 32u | (481u << 10));
    EXPECT_EQ(v.box, 1u | (5u << 8) | (8u << 16) | (14u << 24));
    EXPECT_EQ(batches[0].key.semi, 1);
    EXPECT_EQ(batches[0].key.blend, 2);
    EXPECT_EQ(batches[0].key.area[2], 1023);
    for (u16 p : {vram_at(20, 30), vram_at(11, 21)}) EXPECT_EQ(p, 0);  // nothing drawn in software

    // An x-flipped sprite reads U, U - 1, ...: its box ends at U.
    gp0({0xE1001009, 0x64808080, xy(100, 100), 0x000A, wh(4, 2)});
    batches = drawn();
    ASSERT_EQ(batches.back().vertices.size(), 6u);
    EXPECT_EQ(batches.back().vertices[0].box, 7u | (10u << 16) | (1u << 24));
    EXPECT_EQ(batches.back().vertices[1].u, 6.0f);
    // One that runs past texel 255 may use any texel.
    gp0({0xE1000009, 0x64808080, xy(100, 100), 0x00FA, wh(16, 2)});
    EXPECT_EQ(drawn().back().vertices[0].box, 0xFFFF0000u);

    // Triangles as wide as VRAM are dropped; the texture-disable flag drops the texture.
    const size_t before = recorded("flush").size();
    gp0({0x20FFFFFF, xy(-512, 0), xy(512, 0), xy(0, 10)});
    EXPECT_EQ(drawn().size(), before);
    gp0({0xE1000800, 0x24FFFFFF, xy(0, 0), 0, xy(8, 0), 0, xy(0, 8), 0});
    EXPECT_EQ(drawn().back().vertices[0].info_x & (1u << 22), 0u);

    // A line carries only its semi-transparency and blend mode.
    gp0({0xE1000060, 0x4200FF00, xy(0, 0), xy(10, 3)});
    batches = drawn();
    EXPECT_EQ(batches.back().vertices.size(), 6u);
    EXPECT_EQ(batches.back().vertices[0].info_x, 0u);
    EXPECT_EQ(batches.back().key.blend, 3);

    // Transfers go to the back end as they are.
    gp0({0x02FF0000, xy(16, 32), wh(20, 4)});
    gp0({0x80000000, xy(0, 0), xy(100, 0), wh(8, 8)});
    gp0({0xA0000000, xy(5, 6), wh(1, 1), 0x1234});
    gp0({0xC0000000, xy(5, 6), wh(1, 1)});
    EXPECT_EQ(args_of("fill"), (std::vector<std::vector<s64>>{{16, 32, 32, 4, 31 << 10}}));
    EXPECT_EQ(args_of("copy"), (std::vector<std::vector<s64>>{{0, 0, 100, 0, 8, 8}}));
    EXPECT_EQ(args_of("upload"), (std::vector<std::vector<s64>>{{5, 6, 1, 1}}));
    EXPECT_EQ(args_of("readback"), (std::vector<std::vector<s64>>{{5, 6, 1, 1}}));
}

// The GP0 and GP1 words of a scene file, in order.
struct Stream {
    std::vector<std::pair<bool, u32>> words;  // (GP1, word)
};

Stream read_stream(const std::string& path) {
    Stream s;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream t(line);
        std::string kind;
        if (!(t >> kind) || (kind != "GP0" && kind != "GP1")) continue;
        for (std::string w; t >> w;) s.words.push_back({kind == "GP1", u32(std::stoul(w, nullptr, 16))});
    }
    return s;
}

void play(const Stream& s, size_t from, size_t to) {
    for (size_t i = from; i < to; i++) {
        if (s.words[i].first) gpu_gp1_write(&cpu, s.words[i].second);
        else gpu_gp0_write(&cpu, s.words[i].second);
    }
}

using RendererSwitch = GlRenderer;

TEST_F(RendererSwitch, HalfWayThroughASceneKeepsVramBothWays) {
    const Stream s = read_stream(std::string(CORVANIX_SOURCE_DIR) + "/tests/render/scenes/sprites/commands.txt");
    ASSERT_GT(s.words.size(), 100u);
    play(s, 0, s.words.size());
    const std::vector<u16> software(gpu_vram, gpu_vram + vram_pixels);
    // Switching points among the uploads (some in the middle of one) and among the drawing.
    for (size_t k = 3; k <= 6; k++) {
        const size_t half = s.words.size() * k / 8;
        SCOPED_TRACE(half);
        gpu_machine_reset();
        play(s, 0, half);
        start(2);
        play(s, half, s.words.size());
        const std::vector<u16> to_hardware = vram_now();
        for (size_t i = 0; i < vram_pixels; i++)
            ASSERT_EQ(to_hardware[i], software[i]) << i % 1024 << "," << i / 1024;

        gpu_machine_reset();
        start(2);
        play(s, 0, half);
        ASSERT_EQ(gpu_set_renderer(0, 1), 0);
        play(s, half, s.words.size());
        for (size_t i = 0; i < vram_pixels; i++) ASSERT_EQ(gpu_vram[i], software[i]) << i % 1024 << "," << i / 1024;
    }
}

}  // namespace
