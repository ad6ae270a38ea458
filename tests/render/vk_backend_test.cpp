// The Vulkan back end's VRAM operations, its start and its drawing rules,
// checked on lavapipe in a hidden window under Xvfb.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/gpu_renderer.h"
#include "render/hw_renderer_state.h"
#include "render/msaa_budget.h"
#include "render/vk_backend.h"
#include "render/vk_backend_state.h"
#include "render/vk_context.h"
#include "render/vk_image.h"
#include "render/vk_staging.h"
#include "replacements/texreplace_standin.h"
#include "tests/render/gl_fixture.h"
#include "tests/support/present_window.h"

namespace {

class VulkanRenderer : public testing::Test {
protected:
    void SetUp() override {
        if (!present_window_open(64, 48, renderer_vulkan)) GTEST_SKIP() << present_window_unavailable_reason();
        gpu_machine_reset();
    }
    void TearDown() override {
        if (hw_renderer_active()) gpu_set_renderer(0, 1);
        hwr_set_filter(0);
        present_window_close();
    }
    void start(s32 scale, s32 samples = 1) { ASSERT_EQ(gpu_set_renderer(scale, samples), scale); }
    static std::vector<u16> vram_now() {
        if (hw_renderer_active()) hwr_backend_readback(0, 0, vram_width, vram_height, gpu_vram);
        return std::vector<u16>(gpu_vram, gpu_vram + vram_pixels);
    }
};

size_t differing(const std::vector<u16>& a, const std::vector<u16>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i];
    return n;
}

std::vector<u16> software_result(const std::function<void()>& stream) {
    gpu_machine_reset();
    stream();
    return std::vector<u16>(gpu_vram, gpu_vram + vram_pixels);
}

// Fills, copies and uploads that cross VRAM's right and bottom edges, and a
// few flat and textured rectangles.
void edge_crossing_transfers() {
    for (s32 i = 0; i < 512; i += 64) gp0({0x02000000u | u32(i / 2), xy(0, i), wh(1024 - 16, 64)});
    gp0({0x0200C0FF, xy(1008, 500), wh(32, 24)});  // wraps right and down
    // An upload of 100 x 10 at x = 1000: columns 1000-1023, then 0-75.
    gp0({0xA0000000, xy(1000, 20), wh(100, 10)});
    for (u32 i = 0; i < 500; i++) gpu_gp0_write(&cpu, (i * 0x00370021u) ^ 0x12345678u);
    gp0({0x80000000, xy(1000, 496), xy(1010, 40), wh(40, 24)});  // source and destination both wrap
    gp0({0x60305070, xy(200, 200), wh(30, 20)});                  // a flat rectangle
    gp0({0x65808080, xy(300, 200), 0x78000000, wh(16, 8)});       // a 4-bit sprite of page 0
}

TEST_F(VulkanRenderer, TransfersAcrossTheEdgesWrapAsInTheSoftwareVram) {
    const std::vector<u16> want = software_result(edge_crossing_transfers);
    for (s32 scale : {1, 3}) {
        for (s32 samples : {1, 4}) {
            SCOPED_TRACE(testing::Message() << scale << "x, " << samples << " samples");
            gpu_machine_reset();
            start(scale, samples);
            edge_crossing_transfers();
            // A download that wraps too reads what the hardware image holds.
            gp0({0xC0000000, xy(1020, 510), wh(8, 4)});
            std::vector<u16> got(32);
            for (u32 i = 0; i < 16; i++) {
                const u32 word = gpu_read_data(&cpu);
                got[2 * i] = u16(word);
                got[2 * i + 1] = u16(word >> 16);
            }
            for (s32 i = 0; i < 32; i++)
                EXPECT_EQ(got[size_t(i)], want[size_t(((510 + i / 8) & 511) * 1024 + ((1020 + i % 8) & 1023))]) << i;
            EXPECT_EQ(differing(vram_now(), want), 0u);
            gpu_set_renderer(0, 1);
        }
    }
}

TEST_F(VulkanRenderer, AnMsaaRequestTakesTheLargestListedCountWithinTheBudget) {
    // Lavapipe draws with 1 or 4 samples: a request of 8 gives 4.
    testing::internal::CaptureStderr();
    start(1, 8);
    const std::string log = testing::internal::GetCapturedStderr();
    const u32 listed = vkc.limits.framebufferColorSampleCounts;
    const s32 want = msaa_first_listed(8, listed, 1, msaa_budget_bytes(0x7FFFFFFF));
    if ((listed & VK_SAMPLE_COUNT_4_BIT) && !(listed & VK_SAMPLE_COUNT_8_BIT)) {
        EXPECT_EQ(want, 4);
    }
    EXPECT_EQ(hwr_msaa_samples(), want);
    EXPECT_EQ(vkb.draw.samples, u32(want));
    EXPECT_EQ(vkb.depth.samples, u32(want));
    EXPECT_NE(log.find("Vulkan renderer: 1x (1024x512 VRAM), " + std::to_string(want) + "x MSAA"), std::string::npos)
        << log;
    EXPECT_NE(log.find(" MB video memory, MSAA image up to "), std::string::npos) << log;
}

DrawStateRecord whole_vram() {
    DrawStateRecord ds{};
    ds.area_x1 = 1023;
    ds.area_y1 = 511;
    return ds;
}

void flat_quad(s32 x, s32 y, s32 size, u32 colour, float z, s32 ztest) {
    HwPrim p{};
    p.ztest = ztest;
    auto v = [&](s32 vx, s32 vy) {
        return HwTriVertex{float(vx), float(vy), s32(colour & 0xFF), s32((colour >> 8) & 0xFF),
                           s32((colour >> 16) & 0xFF), 0, 0, 1.0f, z, {}};
    };
    hwr_draw_triangle(v(x, y), v(x + size, y), v(x, y + size), p, whole_vram());
    hwr_draw_triangle(v(x + size, y), v(x, y + size), v(x + size, y + size), p, whole_vram());
}

TEST_F(VulkanRenderer, DepthIsClearedOnlyForListsThatTestIt) {
    start(2);
    ASSERT_TRUE(hwr_backend_has_depth());
    // A list without depth-tested primitives leaves the depth image alone.
    gpu_list_start_reset();
    flat_quad(10, 10, 8, 0x00FF00, 100.0f, 0);
    hwr_flush();
    EXPECT_FALSE(vk_backend_depth_cleared());
    // The first batch that tests depth clears it, once.
    flat_quad(10, 10, 8, 0x00FF00, 100.0f, 1);
    hwr_flush();
    EXPECT_TRUE(vk_backend_depth_cleared());
    flat_quad(10, 10, 8, 0x0000FF, 60000.0f, 1);  // farther: hidden
    flat_quad(30, 10, 8, 0x00FF00, 70000.0f, 1);  // beyond the far plane: depth 1.0
    flat_quad(30, 10, 8, 0x0000FF, 65536.0f, 1);  // as far: drawn
    flat_quad(50, 10, 8, 0x00FF00, 100.0f, 1);
    flat_quad(50, 10, 8, 0x0000FF, 60000.0f, 2);  // tests without writing: hidden
    flat_quad(70, 10, 8, 0x00FF00, 100.0f, 1);
    flat_quad(70, 10, 8, 0x0000FF, 60000.0f, 0);  // no depth test
    hwr_backend_readback(0, 0, 96, 32, gpu_vram);
    EXPECT_EQ(vram_at(12, 12), 31 << 5);
    EXPECT_EQ(vram_at(32, 12), 31);
    EXPECT_EQ(vram_at(52, 12), 31 << 5);
    EXPECT_EQ(vram_at(72, 12), 31);
    // A new list: the far quad is drawn again over the near one.
    gpu_list_start_reset();
    EXPECT_FALSE(vk_backend_depth_cleared());
    flat_quad(10, 10, 8, 0x0000FF, 60000.0f, 1);
    hwr_backend_readback(0, 0, 64, 32, gpu_vram);
    EXPECT_EQ(vram_at(12, 12), 31);
    EXPECT_TRUE(vk_backend_depth_cleared());
}

TEST_F(VulkanRenderer, ReadingBackStraightAfterDrawingSeesTheDrawing) {
    start(3);
    gp0({0x60808080, xy(10, 10), wh(4, 4)});  // a channel of 128
    gp0({0x600707FF, xy(20, 10), wh(4, 4)});  // 255, 7 and 7
    gp0({0x20FF0000, xy(40, 10), xy(60, 10), xy(40, 30)});  // a triangle, only batched so far
    vram_at(12, 12) = 0x1234;  // software only
    hwr_backend_readback(10, 10, 4, 4, gpu_vram);
    EXPECT_EQ(vram_at(12, 12), 16 | (16 << 5) | (16 << 10));
    EXPECT_EQ(vram_at(21, 11), 0);  // not read back yet
    hwr_backend_readback(20, 10, 50, 1, gpu_vram);
    EXPECT_EQ(vram_at(20, 10), 31);
    EXPECT_EQ(vram_at(45, 10), 31 << 10);
}

TEST_F(VulkanRenderer, AnUploadWithMsaaPutsTheSamePictureInBothImages) {
    start(2, 4);
    ASSERT_EQ(vkb.samples, 4);
    std::vector<u16> picture(64 * 32);
    for (size_t i = 0; i < picture.size(); i++) picture[i] = u16((i * 0x9E37u) ^ (i >> 3));
    gp0({0xA0000000, xy(100, 50), wh(64, 32)});
    for (size_t i = 0; i < picture.size(); i += 2) gpu_gp0_write(&cpu, picture[i] | (u32(picture[i + 1]) << 16));
    // The VRAM image, read back with nothing drawn ...
    hwr_backend_readback(100, 50, 64, 32, gpu_vram);
    std::vector<u16> sampled;
    for (s32 y = 0; y < 32; y++)
        for (s32 x = 0; x < 64; x++) sampled.push_back(vram_at(100 + x, 50 + y));
    // ... and the multisampled draw image, resolved over it.
    std::fill(gpu_vram, gpu_vram + vram_pixels, u16(0));
    hwr_mark_drawn(100, 50, 164, 82);
    hwr_backend_readback(100, 50, 64, 32, gpu_vram);
    std::vector<u16> drawn;
    for (s32 y = 0; y < 32; y++)
        for (s32 x = 0; x < 64; x++) drawn.push_back(vram_at(100 + x, 50 + y));
    EXPECT_EQ(sampled, picture);
    EXPECT_EQ(drawn, picture);
}

// A stream drawn in four parts; the renderer changes between them.
void four_parts(const std::function<void(int)>& between) {
    gp0({0x02204060, xy(0, 0), wh(64, 32)});
    between(0);
    gp0({0xA0000000, xy(70, 0), wh(4, 2), 0x7C1F03E0, 0x001F7FFF, 0x12345678, 0x0F0F7070});
    between(1);
    gp0({0x80000000, xy(0, 0), xy(100, 0), wh(32, 16)});  // copies what software drew
    gp0({0x30FF0000, xy(10, 40), 0x0000FF00, xy(60, 40), 0x000000FF, xy(10, 90)});
    between(2);
    gp0({0x65808080, xy(200, 0), 0x78000046, wh(4, 2)});  // a 4-bit sprite of page 0
    gp0({0x80000000, xy(10, 40), xy(300, 40), wh(50, 50)});
    between(3);
}

// Both renderers in one process: the OpenGL context is looked for before the
// Vulkan window opens and closed after it has gone, since either of them
// stops SDL's video when it cannot be had or is closed.
class VulkanRendererSwitch : public VulkanRenderer {
protected:
    void SetUp() override {
        if (!gl_context_available()) GTEST_SKIP() << gl_context_unavailable_reason();
        VulkanRenderer::SetUp();
    }
    void TearDown() override {
        VulkanRenderer::TearDown();
        gl_context_close();
    }
};

TEST_F(VulkanRendererSwitch, ARendererSwitchHalfWayKeepsVramInEveryDirection) {
    const std::vector<u16> want = software_result([] { four_parts([](int) {}); });
    // Vulkan, then software, then OpenGL, then Vulkan again.
    gpu_machine_reset();
    four_parts([&](int part) {
        gpu_set_renderer(0, 1);
        if (part == 0) {
            renderer_kind_set(renderer_vulkan);
            start(2);
        } else if (part == 2) {
            ASSERT_TRUE(gl_context_open());
            renderer_kind_set(renderer_opengl);
            start(1);
        } else if (part == 3) {
            renderer_kind_set(renderer_vulkan);
            start(1);
        }
    });
    EXPECT_EQ(differing(vram_now(), want), 0u);
}

TEST_F(VulkanRenderer, HighResolutionPicturesTallerThanAStagingHalfArriveWhole) {
    start(1);
    EXPECT_FALSE(hwr_backend_upload_hd(3, 0, 0, 1, 1, nullptr));
    EXPECT_FALSE(hwr_backend_upload_hd(0, -1, 0, 1, 1, nullptr));
    EXPECT_FALSE(hwr_backend_upload_hd(2, 2040, 0, 16, 1, nullptr));
    EXPECT_FALSE(hwr_backend_upload_hd(0, 0, 0, 0, 1, nullptr));
    // 8192 x 1100 pixels: 36 MB, more than one staging half holds.
    const s32 w = 8192, h = 1100;
    ASSERT_GT(u64(w) * u64(h) * 4, u64(vk_staging_half_size()));
    std::vector<u32> rows(size_t(w) * size_t(h));
    for (s32 y = 0; y < h; y++)
        for (s32 x = 0; x < w; x += 1024) rows[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | u32(y);
    ASSERT_TRUE(hwr_backend_upload_hd(0, 0, 100, w, h, reinterpret_cast<const u8*>(rows.data())));
    std::vector<u32> back(size_t(w) * 4);
    for (s32 y : {0, 900, 1099}) {
        vk_staging_read_rows(vkb.hd, 100 + y, 1, reinterpret_cast<u8*>(back.data()));
        EXPECT_EQ(back[0], 0xFF000000u | u32(y)) << y;
        EXPECT_EQ(back[7168], 0xFF000000u | u32(y)) << y;
    }
    texrepl_standin = TexreplStandin{};
    gpu_set_renderer(0, 1);
    EXPECT_EQ(texrepl_standin.clears, 1);  // the atlas went with the back end
}

TEST_F(VulkanRenderer, ReplacementTexturesComeFromTheAtlas) {
    start(1);
    // A 4-bit page at (512, 0): texel 0 red with its semi-transparency bit, texel 1 transparent.
    vram_at(0, 480) = 0;
    vram_at(1, 480) = 0x801F;
    vram_at(512, 0) = 0x0001;
    hwr_backend_upload(0, 480, 2, 1, gpu_vram);
    hwr_backend_upload(512, 0, 1, 1, gpu_vram);
    std::vector<u32> blue(8 * 4, 0xFFFF0000u);
    for (s32 level = 0; level <= 2; level++)
        ASSERT_TRUE(hwr_backend_upload_hd(level, 0, 0, 8 >> level, 4 >> level, reinterpret_cast<const u8*>(blue.data())));
    gp0({0x02000000, xy(0, 300), wh(16, 4)});
    HwPrim p{};
    p.textured = 1;
    p.raw = 1;
    p.hd = 1;
    p.page_x = 512;
    p.clut_y = 480;
    p.box = (1u << 16);
    hwr_draw_rect(0, 300, 2, 1, 0, 0, 0, 0, 0x808080, p, whole_vram());
    hwr_backend_readback(0, 300, 2, 1, gpu_vram);
    EXPECT_EQ(vram_at(0, 300), 0xFC00);
    EXPECT_EQ(vram_at(1, 300), 0x7C00);
}

TEST_F(VulkanRenderer, ScreenPicturesCoverTheirRectangle) {
    const s32 n = 2;
    start(n);
    std::vector<u32> picture(size_t(4 * n) * size_t(2 * n));
    for (size_t i = 0; i < picture.size(); i++) picture[i] = 0xFF000000u | (i % 2 ? 0xFF : 0xFF00);
    hwr_backend_show_screen(100, 50, 4, 2, reinterpret_cast<const u8*>(picture.data()));
    hwr_backend_show_screen(1022, 50, 4, 2, reinterpret_cast<const u8*>(picture.data()));  // past the edge: nothing
    hwr_backend_readback(0, 0, 1024, 512, gpu_vram);
    EXPECT_EQ(vram_at(100, 50), 0x8000 | (31 << 5));  // the top-left sample of each block
    EXPECT_EQ(vram_at(103, 51), 0x8000 | (31 << 5));
    EXPECT_EQ(vram_at(1022, 50), 0);
}

TEST_F(VulkanRenderer, ABatchLargerThanAStagingHalfIsDrawnWhole) {
    start(1);
    const u32 limit = vk_batch_piece_vertices();
    ASSERT_EQ(limit % 3, 0u);
    ASSERT_LE(u64(limit) * sizeof(HwVertex), u64(vk_staging_half_size()));
    // A red triangle first, a green one last and empty ones between them,
    // half as many again as one half holds.
    const u32 count = limit + limit / 2;
    hwr.batch.assign(count, HwVertex{});
    auto triangle = [](HwVertex* v, float x, u8 r, u8 g) {
        const float corners[3][2] = {{x, 0}, {x + 16, 0}, {x, 16}};
        for (int i = 0; i < 3; i++) {
            v[i].x = corners[i][0];
            v[i].y = corners[i][1];
            v[i].r = r;
            v[i].g = g;
            v[i].w = 1.0f;
        }
    };
    for (u32 i = 0; i < count; i++) hwr.batch[i].w = 1.0f;
    triangle(&hwr.batch[0], 0, 255, 0);
    triangle(&hwr.batch[count - 3], 32, 0, 255);
    hwr.key = HwBatchKey{};
    hwr.key.area[2] = 1023;
    hwr.key.area[3] = 511;
    hwr_mark_drawn(0, 0, 64, 16);
    hwr_flush();
    hwr_backend_readback(0, 0, 64, 16, gpu_vram);
    EXPECT_EQ(vram_at(2, 2), 31);
    EXPECT_EQ(vram_at(34, 2), 31 << 5);
}

TEST_F(VulkanRenderer, DisplayImagesAreRegisteredAndWrapPastTheEdge) {
    for (s32 y = 0; y < 512; y++)
        for (s32 x = 0; x < 1024; x++) vram_at(x, y) = u16((x * 7 + y * 13) & 0x7FFF);
    const s32 n = 2;
    start(n);
    s32 ox = 0, oy = 0, ow = 0, oh = 0;
    const u32 id = hwr_backend_display_image(64, 8, 320, 240, ox, oy, ow, oh);
    const VulkanImage* image = vk_image_by_id(id);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image, &vkb.vram);
    EXPECT_EQ(image->layout, u32(VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL));
    EXPECT_EQ(ox, 64 * n);
    EXPECT_EQ(oy, 8 * n);
    EXPECT_EQ(ow, 320 * n);
    EXPECT_EQ(oh, 240 * n);
    // A 24-bit picture at x = 800 is 480 VRAM pixels wide: it reaches column 255 again.
    const u32 wrapped = hwr_backend_display_image(800, 400, 480, 240, ox, oy, ow, oh);
    VulkanImage* w = vk_image_by_id(wrapped);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    EXPECT_EQ(ow, 480 * n);
    EXPECT_EQ(oh, 240 * n);
    std::vector<u32> rows(size_t(w->width) * 240 * size_t(n));
    vk_staging_read_rows(*w, 0, 240 * n, reinterpret_cast<u8*>(rows.data()));
    for (s32 y = 0; y < 240; y += 7)
        for (s32 x = 0; x < 480; x += 5) {
            const u32 rgba = rows[size_t(y * n) * size_t(w->width) + size_t(x * n)];
            ASSERT_EQ(rgba & 0xFFFFFF, color15_to_rgba8(vram_at(800 + x, 400 + y)) & 0xFFFFFF) << x << "," << y;
        }
}

TEST(VulkanStart, WithoutAVulkanContextTheSoftwareRendererStays) {
    present_window_close();
    gpu_machine_reset();
    renderer_kind_set(renderer_vulkan);
    testing::internal::CaptureStderr();
    EXPECT_EQ(gpu_set_renderer(2, 1), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    renderer_kind_set(renderer_opengl);
    EXPECT_NE(log.find("Vulkan renderer unavailable, using the software renderer"), std::string::npos) << log;
    EXPECT_FALSE(hw_renderer_active());
}

TEST(VulkanMsaaChoice, HalvesPastUnlistedCountsAndTheBudget) {
    const u64 budget = msaa_budget_bytes(0);  // 512 MB
    struct Case {
        s32 request;
        u32 listed;
        s32 scale;
        s32 want;
    };
    const Case cases[] = {
        {8, 1 | 4, 1, 4},       // 8 not listed
        {8, 1 | 2 | 4 | 8, 9, 2},  // 8 and 4 x 162 MB exceed 512 MB
        {3, 1 | 2 | 4, 1, 1},   // 3 is no count: 1, never 2
        {1, 1 | 4, 1, 1},
        {16, 1 | 2, 1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(msaa_first_listed(c.request, c.listed, c.scale, budget), c.want) << c.request << " " << c.listed;
}

}  // namespace
