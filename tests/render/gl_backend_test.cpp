// The OpenGL back end's VRAM operations, its start and its drawing rules,
// checked on a real OpenGL context (Mesa's llvmpipe when headless).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "render/gl_backend_state.h"
#include "render/gpu_renderer.h"
#include "render/hw_renderer_state.h"
#include "replacements/texreplace_standin.h"
#include "tests/render/gl_fixture.h"

namespace {

// Fills, copies, uploads and downloads that cross VRAM's right and bottom edges.
void edge_crossing_transfers() {
    for (s32 i = 0; i < 512; i += 64) gp0({0x02000000u | u32(i / 2), xy(0, i), wh(1024 - 16, 64)});
    gp0({0x0200C0FF, xy(1008, 500), wh(32, 24)});  // wraps right and down
    // An upload of 100 x 10 at x = 1000: columns 1000-1023, then 0-75.
    gp0({0xA0000000, xy(1000, 20), wh(100, 10)});
    for (u32 i = 0; i < 500; i++) gpu_gp0_write(&cpu, (i * 0x00370021u) ^ 0x12345678u);
    gp0({0x80000000, xy(1000, 496), xy(1010, 40), wh(40, 24)});  // source and destination both wrap
}

std::vector<u16> software_result(const std::function<void()>& stream) {
    gpu_machine_reset();
    stream();
    return std::vector<u16>(gpu_vram, gpu_vram + vram_pixels);
}

size_t differing(const std::vector<u16>& a, const std::vector<u16>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i++) n += (a[i] & 0x7FFF) != (b[i] & 0x7FFF);
    return n;
}

TEST_F(GlRenderer, TransfersAcrossTheEdgesWrapAsInTheSoftwareVram) {
    const std::vector<u16> want = software_result(edge_crossing_transfers);
    for (s32 samples : {1, 4}) {
        SCOPED_TRACE(samples);
        gpu_machine_reset();
        start(2, samples);
        edge_crossing_transfers();
        // A download that wraps too reads what the hardware image holds.
        gp0({0xC0000000, xy(1020, 510), wh(8, 4)});
        std::vector<u16> got(32);
        for (u32 i = 0; i < 16; i++) {
            const u32 word = gpu_read_data(&cpu);
            got[2 * i] = u16(word);
            got[2 * i + 1] = u16(word >> 16);
        }
        for (s32 i = 0; i < 32; i++) EXPECT_EQ(got[size_t(i)], want[size_t(((510 + i / 8) & 511) * 1024 + ((1020 + i % 8) & 1023))]) << i;
        EXPECT_EQ(differing(vram_now(), want), 0u);
        gpu_set_renderer(0, 1);
    }
}

TEST_F(GlRenderer, ReadBackRoundsToFiveBitsAndTouchesOnlyItsRectangle) {
    start(3);
    gp0({0x60808080, xy(10, 10), wh(4, 4)});  // a channel of 128
    gp0({0x600707FF, xy(20, 10), wh(4, 4)});  // 255, 7 and 7
    vram_at(12, 12) = 0x1234;                 // software only
    hwr_backend_readback(10, 10, 4, 4, gpu_vram);
    EXPECT_EQ(vram_at(12, 12), 16 | (16 << 5) | (16 << 10));
    EXPECT_EQ(vram_at(21, 11), 0);  // not read back yet
    hwr_backend_readback(20, 10, 1, 1, gpu_vram);
    EXPECT_EQ(vram_at(20, 10), 31);
}

TEST_F(GlRenderer, DisplayAreasPastTheEdgeWrap) {
    for (s32 y = 0; y < 512; y++)
        for (s32 x = 0; x < 1024; x++) vram_at(x, y) = u16((x * 7 + y * 13) & 0x7FFF);
    const s32 n = 2;
    start(n);
    s32 ox = 0, oy = 0, ow = 0, oh = 0;
    GLuint image = hwr_backend_display_image(64, 8, 320, 240, ox, oy, ow, oh);
    EXPECT_NE(image, 0u);
    EXPECT_EQ(ox, 64 * n);
    EXPECT_EQ(oy, 8 * n);
    EXPECT_EQ(ow, 320 * n);
    EXPECT_EQ(oh, 240 * n);
    // A 24-bit picture at x = 800 is 480 VRAM pixels wide: it reaches column 255 again.
    image = hwr_backend_display_image(800, 400, 480, 240, ox, oy, ow, oh);
    ASSERT_NE(image, 0u);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    EXPECT_EQ(ow, 480 * n);
    EXPECT_EQ(oh, 240 * n);
    const std::vector<u32> picture = read_texture(image, 1024 * n, 512 * n);
    for (s32 y = 0; y < 240; y += 7)
        for (s32 x = 0; x < 480; x += 5) {
            const u32 rgba = picture[size_t(y * n) * 1024 * n + size_t(x * n)];
            ASSERT_EQ(rgba & 0xFFFFFF, color15_to_rgba8(vram_at(800 + x, 400 + y)) & 0xFFFFFF) << x << "," << y;
        }
}

TEST_F(GlRenderer, StartsWithinTheMsaaBudgetAndLeavesNoErrors) {
    testing::internal::CaptureStderr();
    start(1, 4);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    const s32 samples = hwr_msaa_samples();
    EXPECT_GE(samples, 1);
    EXPECT_LE(samples, std::min(4, std::max(1, max_samples)));
    EXPECT_NE(log.find("hardware renderer: 1x (1024x512 VRAM), " + std::to_string(samples) + "x MSAA"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("MSAA image up to "), std::string::npos) << log;
    const std::string name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (name.find("llvmpipe") != std::string::npos) {  // neither memory query exists there
        EXPECT_NE(log.find("OpenGL: 0 MB video memory reported, MSAA image up to 512 MB"), std::string::npos) << log;
    }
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

TEST_F(GlRenderer, DepthKeepsTheNearerDrawingUntilANewList) {
    start(1);
    ASSERT_TRUE(hwr_backend_has_depth());
    flat_quad(10, 10, 8, 0x00FF00, 100.0f, 1);
    flat_quad(10, 10, 8, 0x0000FF, 60000.0f, 1);  // farther: hidden
    flat_quad(30, 10, 8, 0x00FF00, 70000.0f, 1);  // beyond the far plane: depth 1.0
    flat_quad(30, 10, 8, 0x0000FF, 65536.0f, 1);  // as far: drawn
    flat_quad(50, 10, 8, 0x00FF00, 100.0f, 1);
    flat_quad(50, 10, 8, 0x0000FF, 60000.0f, 0);  // no depth test
    hwr_backend_readback(0, 0, 64, 32, gpu_vram);
    EXPECT_EQ(vram_at(12, 12), 31 << 5);
    EXPECT_EQ(vram_at(32, 12), 31);
    EXPECT_EQ(vram_at(52, 12), 31);
    gpu_list_start_reset();  // a new display list clears depth
    flat_quad(10, 10, 8, 0x0000FF, 60000.0f, 1);
    hwr_backend_readback(0, 0, 64, 32, gpu_vram);
    EXPECT_EQ(vram_at(12, 12), 31);
}

// A 15-bit texture of two texels at (640, 0): red, then transparent.
void two_texels() {
    vram_at(640, 0) = 31;
    vram_at(641, 0) = 0;
    hwr_backend_upload(640, 0, 2, 1, gpu_vram);
}

HwPrim page_640(s32 depth) {
    HwPrim p{};
    p.textured = 1;
    p.raw = 1;
    p.depth = depth;
    p.page_x = 640;
    p.box = 0xFFFF0000u;
    return p;
}

TEST_F(GlRenderer, FilteringLeavesTransparentTexelsOut) {
    start(1);
    two_texels();
    gp0({0x02202020, xy(0, 100), wh(64, 16)});
    hwr_set_filter(1);
    HwPrim p = page_640(2);
    p.box = (1u << 16);  // u 0-1, v 0
    // Two texels magnified to 32 pixels: the red one covers the left half.
    auto v = [](float x, float y, float u) { return HwTriVertex{x, y, 128, 128, 128, u, 0, 1.0f, 0.0f, {}}; };
    hwr_draw_triangle(v(0, 100, 0), v(32, 100, 2), v(0, 108, 0), p, whole_vram());
    hwr_draw_triangle(v(32, 100, 2), v(0, 108, 0), v(32, 108, 2), p, whole_vram());
    hwr_backend_readback(0, 100, 32, 8, gpu_vram);
    for (s32 x = 0; x < 16; x++) EXPECT_EQ(vram_at(x, 102), 31) << x;  // never darkened by the transparent one
    EXPECT_EQ(vram_at(31, 102), 4 | (4 << 5) | (4 << 10));  // mostly transparent: left alone
}

TEST_F(GlRenderer, GameTextKeepsOnlyItsOwnColours) {
    // A 4-bit letter of three colours on a transparent ground.
    const u16 palette[4] = {0, 0x001F, 0x03E0, 0x7C00};
    for (s32 i = 0; i < 4; i++) vram_at(i, 480) = palette[i];
    for (s32 y = 0; y < 8; y++)
        for (s32 x = 0; x < 2; x++) vram_at(512 + x, y) = u16(((x + y) % 4) | (((y * 3) % 4) << 4) | ((y % 3) << 8) | (1 << 12));
    const s32 n = 4;
    start(n);
    gp0({0x02000000, xy(0, 200), wh(64, 64)});
    HwPrim p{};
    p.textured = 1;
    p.raw = 1;
    p.smooth = 1;
    p.page_x = 512;
    p.clut_y = 480;
    p.box = (7u << 16) | (7u << 24);
    hwr_draw_rect(0, 200, 40, 40, 0, 0, 0, 0, 0x808080, p, whole_vram());  // magnified five times
    s32 ox, oy, ow, oh;
    const GLuint image = hwr_backend_display_image(0, 200, 40, 40, ox, oy, ow, oh);
    const std::vector<u32> picture = read_texture(image, 1024 * n, 512 * n);
    std::set<u32> seen;
    for (s32 y = 0; y < oh; y++)
        for (s32 x = 0; x < ow; x++) seen.insert(picture[size_t(oy + y) * 1024 * n + size_t(ox + x)] & 0xFFFFFF);
    std::set<u32> allowed = {0};
    for (u16 c : palette) allowed.insert(color15_to_rgba8(c) & 0xFFFFFF);
    for (u32 c : seen) EXPECT_TRUE(allowed.count(c)) << std::hex << c;
    EXPECT_GE(seen.size(), 3u);
}

TEST_F(GlRenderer, ReplacementTexturesComeFromTheAtlas) {
    start(1);
    // A 4-bit page at (512, 0): texel 0 red with its semi-transparency bit, texel 1 transparent.
    vram_at(0, 480) = 0;
    vram_at(1, 480) = 0x801F;
    vram_at(512, 0) = 0x0001;
    hwr_backend_upload(0, 480, 2, 1, gpu_vram);
    hwr_backend_upload(512, 0, 1, 1, gpu_vram);
    EXPECT_FALSE(hwr_backend_upload_hd(3, 0, 0, 1, 1, nullptr));
    EXPECT_FALSE(hwr_backend_upload_hd(0, -1, 0, 1, 1, nullptr));
    EXPECT_FALSE(hwr_backend_upload_hd(2, 2040, 0, 16, 1, nullptr));
    // The atlas holds the page's texels at 4, 2 and 1 HD pixels each: solid blue.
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
    // The atlas's colour; the game's texel decides semi-transparency (and so
    // the mask bit), the atlas decides what is drawn.
    EXPECT_EQ(vram_at(0, 300), 0xFC00);
    EXPECT_EQ(vram_at(1, 300), 0x7C00);
    texrepl_standin = TexreplStandin{};
    gpu_set_renderer(0, 1);
    EXPECT_EQ(texrepl_standin.clears, 1);  // the atlas went with the back end
}

TEST_F(GlRenderer, MaskBitsLimitOpaqueDrawing) {
    start(2);
    gp0({0xE6000001, 0x6000FF00, xy(0, 0), wh(8, 8)});   // green with the mask bit
    gp0({0xE6000002, 0x60FF0000, xy(4, 0), wh(8, 8)});   // blue where no mask bit is set
    gp0({0xE6000004, 0x600000FF, xy(0, 4), wh(12, 8)});  // red only over masked pixels
    gp0({0xE6000000});
    hwr_backend_readback(0, 0, 16, 16, gpu_vram);
    EXPECT_EQ(vram_at(1, 1), 0x8000 | (31 << 5));
    EXPECT_EQ(vram_at(5, 1), 0x8000 | (31 << 5));
    EXPECT_EQ(vram_at(9, 1), 31 << 10);
    EXPECT_EQ(vram_at(1, 5) & 0x7FFF, 31);
    EXPECT_EQ(vram_at(9, 5), 31 << 10);
    EXPECT_EQ(vram_at(1, 10), 0);
}

TEST_F(GlRenderer, ScreenPicturesCoverTheirRectangle) {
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

TEST(GlStart, WithoutAContextTheSoftwareRendererStays) {
    gl_context_close();
    renderer_kind_set(renderer_opengl);
    testing::internal::CaptureStderr();
    EXPECT_EQ(gpu_set_renderer(2, 1), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("OpenGL renderer unavailable, using the software renderer"), std::string::npos) << log;
    EXPECT_FALSE(hw_renderer_active());
}

}  // namespace
