// Both presentations, OpenGL and Vulkan, in a real window (Xvfb, or SDL's
// offscreen driver for OpenGL): software and hardware pictures, the aspect
// rectangles, the overlay and its pictures, the CRT and FXAA passes against
// the same formulas evaluated here, the last frame drawn again, and
// screenshots.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/picture_convert.h"
#include "frontend/ui/ui_pictures.h"
#include "render/gpu_renderer.h"
#include "render/last_frame.h"
#include "render/present.h"
#include "render/present_frame.h"
#include "render/present_gl_state.h"
#include "render/present_time.h"
#include "render/vk_image.h"
#include "render/vk_present_state.h"
#include "render/vk_staging.h"
#include "runtime/log.h"
#include "tests/render/gl_fixture.h"
#include "tests/support/machine.h"
#include "tests/support/present_window.h"

namespace {

// Pixels of an image as 0x00RRGGBB words, row 0 first.
struct Picture {
    s32 width = 0, height = 0;
    std::vector<u32> pixels;
    u32 at(s32 x, s32 y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
};

struct Rgb {
    float r, g, b;
};

Rgb unpack(u32 p) { return {float((p >> 16) & 255) / 255.0f, float((p >> 8) & 255) / 255.0f, float(p & 255) / 255.0f}; }

// OpenGL's linear filtering with clamping at the edges, at normalised (s, t);
// row 0 of the picture is at t = 0.
Rgb sample(const Picture& p, float s, float t) {
    const float x = s * float(p.width) - 0.5f, y = t * float(p.height) - 0.5f;
    const float x0 = std::floor(x), y0 = std::floor(y), fx = x - x0, fy = y - y0;
    auto texel = [&](float tx, float ty) {
        return unpack(p.at(std::clamp(s32(tx), 0, p.width - 1), std::clamp(s32(ty), 0, p.height - 1)));
    };
    const Rgb a = texel(x0, y0), b = texel(x0 + 1, y0), c = texel(x0, y0 + 1), d = texel(x0 + 1, y0 + 1);
    auto mix = [&](float pa, float pb, float pc, float pd) {
        return (pa * (1 - fx) + pb * fx) * (1 - fy) + (pc * (1 - fx) + pd * fx) * fy;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b)};
}

// The largest difference of one channel, in 1/255 steps.
float channel_error(const Rgb& want, u32 got) {
    const Rgb g = unpack(got);
    return 255.0f * std::max({std::fabs(want.r - g.r), std::fabs(want.g - g.g), std::fabs(want.b - g.b)});
}

// A picture as an image of the running presentation, for present_frame: an
// OpenGL texture, or a registered Vulkan image.
struct SourceImage {
    u32 handle = 0;
    GLuint texture = 0;
    VulkanImage vulkan;
};

void make_source(SourceImage& source, const Picture& p) {
    if (renderer_kind() == renderer_vulkan) {
        ASSERT_TRUE(vk_image_create(source.vulkan, p.width, p.height, VK_FORMAT_B8G8R8A8_UNORM,
                                    VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, 1, 1));
        vk_staging_upload_rows(source.vulkan, reinterpret_cast<const u8*>(p.pixels.data()), size_t(p.width) * 4, 0,
                               p.height);
        source.handle = vk_image_register(source.vulkan);
        return;
    }
    source.texture = gl_present_texture(p.width, p.height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, p.width, p.height, GL_BGRA, GL_UNSIGNED_BYTE, p.pixels.data());
    source.handle = source.texture;
}

void free_source(SourceImage& source) {
    if (source.texture) glDeleteTextures(1, &source.texture);
    vk_image_destroy(source.vulkan);
}

// The FXAA pass's intermediate image: an identity that changes when it is
// made anew, and its size.
struct Intermediate {
    u64 identity;
    s32 width, height;
};
Intermediate fxaa_intermediate() {
    if (renderer_kind() == renderer_vulkan)
        return {u64(vkp.fxaa_image.image), vkp.fxaa_image.width, vkp.fxaa_image.height};
    return {glp.fxaa_image.id, glp.fxaa_image.width, glp.fxaa_image.height};
}

// A BMP file as this program writes it, read back.
Picture read_bmp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<u8> b((std::istreambuf_iterator<char>(in)), {});
    Picture p;
    if (b.size() < 54) return p;
    auto le32 = [&](size_t at) { return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24; };
    p.width = s32(le32(18));
    p.height = -s32(le32(22));
    const size_t row = (3 * size_t(p.width) + 3) & ~size_t(3);
    if (p.height <= 0 || b.size() != 54 + row * size_t(p.height)) return Picture{};
    for (s32 y = 0; y < p.height; y++)
        for (s32 x = 0; x < p.width; x++) {
            const u8* q = &b[54 + size_t(y) * row + size_t(x) * 3];
            p.pixels.push_back(u32(q[2]) << 16 | u32(q[1]) << 8 | q[0]);
        }
    return p;
}

Picture window_now() {
    Picture p;
    p.pixels = present_window_pixels(p.width, p.height);
    return p;
}

class PresentWindow : public testing::TestWithParam<s32> {
protected:
    void TearDown() override {
        // The hardware renderer lives in the window's context: it stops first.
        if (hw_renderer_active()) gpu_set_renderer(0, 1);
        present_window_close();
        present_clock_ms = log_clock_ms;
    }
};

#define OPEN_OR_SKIP(w, h) \
    if (!present_window_open(w, h, GetParam())) GTEST_SKIP() << present_window_unavailable_reason()

TEST_P(PresentWindow, AThreeTimesScaleKeepsEveryTexel) {
    OPEN_OR_SKIP(960, 720);
    std::vector<u32> grid(320 * 240);
    for (u32 y = 0; y < 240; y++)
        for (u32 x = 0; x < 320; x++)
            grid[y * 320 + x] = ((x * 37) & 0xFF) << 16 | ((y * 91) & 0xFF) << 8 | ((x ^ y) & 0xFF);
    present_upload_frame(grid.data(), 320, 240, PresentOptions{});
    const Picture shown = window_now();
    ASSERT_EQ(shown.width, 960);
    ASSERT_EQ(shown.height, 720);
    int wrong = 0;
    for (s32 y = 0; y < 720; y++)
        for (s32 x = 0; x < 960; x++) wrong += shown.at(x, y) != grid[size_t(y / 3) * 320 + size_t(x / 3)];
    EXPECT_EQ(wrong, 0);
}

// The software renderer's picture: the display area of VRAM converted and
// uploaded, here reaching past VRAM's right and bottom edges (15-bit) and past
// the end of its line's bytes (24-bit), then shot to a BMP file.
TEST_P(PresentWindow, ColourBarsFromVideoMemoryInAScreenshot) {
    OPEN_OR_SKIP(960, 720);
    test_machine_reset();
    const u16 bars15[8] = {0xFFFF, 0x03FF, 0x7FE0, 0x03E0, 0x7C1F, 0x001F, 0x7C00, 0x0001};  // mask bit on white
    const u32 rgb15[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x080000};
    // From line 400 on the bars run left to right; the lines after the wrap
    // to line 0 hold them in reverse, so an upside-down picture shows.
    for (s32 i = 0; i < 240; i++)
        for (s32 j = 0; j < 320; j++) vram_at(960 + j, 400 + i) = bars15[i < 112 ? j / 40 : 7 - j / 40];
    const std::string dir = test_temp_dir("present_bars");
    std::vector<u32> converted;
    convert_display_picture(GpuDisplayInfo{gpu_vram, 960, 400, 320, 240, 0, 1}, 320, 240, converted);
    present_upload_frame(converted.data(), 320, 240, PresentOptions{});
    ASSERT_TRUE(present_screenshot((dir + "/bars15.bmp").c_str()));
    const Picture shot15 = read_bmp(dir + "/bars15.bmp");
    ASSERT_EQ(shot15.width, 960);
    ASSERT_EQ(shot15.height, 720);
    for (s32 bar = 0; bar < 8; bar++) {
        const s32 x = (bar * 40 + 20) * 3 + 1;
        EXPECT_EQ(shot15.at(x, 50 * 3 + 1), rgb15[bar]) << "bar " << bar << " above the wrap";
        EXPECT_EQ(shot15.at(x, 200 * 3 + 1), rgb15[7 - bar]) << "bar " << bar << " below the wrap";
    }

    // 24-bit: the display starts at byte 1,600 of its lines; pixel 149 takes
    // the line's last byte and its first two.
    const u8 bars24[8][3] = {{255, 255, 255}, {255, 128, 0}, {0, 200, 100}, {10, 20, 30},
                             {1, 2, 3},       {128, 0, 255}, {0, 0, 0},     {250, 5, 9}};
    for (s32 i = 0; i < 240; i++) {
        u8* line = reinterpret_cast<u8*>(&vram_at(0, i));
        for (s32 j = 0; j < 320; j++)
            for (s32 k = 0; k < 3; k++) line[(1600 + 3 * j + k) % 2048] = bars24[j / 40][k];
    }
    convert_display_picture(GpuDisplayInfo{gpu_vram, 800, 0, 320, 240, 1, 1}, 320, 240, converted);
    present_upload_frame(converted.data(), 320, 240, PresentOptions{});
    ASSERT_TRUE(present_screenshot((dir + "/bars24.bmp").c_str()));
    const Picture shot24 = read_bmp(dir + "/bars24.bmp");
    ASSERT_EQ(shot24.width, 960);
    for (s32 j : {20, 60, 100, 140, 149, 180, 220, 260, 300}) {
        const u8* c = bars24[j / 40];
        EXPECT_EQ(shot24.at(j * 3 + 1, 361), u32(c[0]) << 16 | u32(c[1]) << 8 | c[2]) << "pixel " << j;
    }
}

// The hardware renderer draws in the presentation's context (OpenGL) or on
// its device (Vulkan); its picture is presented from its own image. A second
// window's context gets the renderer's programs and buffers made anew.
TEST_P(PresentWindow, TheHardwareRenderersPicture) {
    for (int window = 0; window < 2; window++) {
        SCOPED_TRACE(window);
        OPEN_OR_SKIP(640, 480);
        gpu_machine_reset();
        ASSERT_EQ(gpu_set_renderer(2, 1), 2);
        gp0({0x020000FF, xy(0, 0), wh(160, 240)});    // red
        gp0({0x0200FF00, xy(160, 0), wh(160, 240)});  // green
        s32 x = 0, y = 0, w = 0, h = 0;
        const u32 image = hwr_backend_display_image(0, 0, 320, 240, x, y, w, h);
        present_frame(image, 2048, 1024, x, y, w, h, 240, PresentOptions{});
        const Picture shown = window_now();
        EXPECT_EQ(shown.at(100, 240), 0xFF0000u);
        EXPECT_EQ(shown.at(500, 240), 0x00FF00u);
        EXPECT_EQ(last_presented_picture.image, image);
        EXPECT_EQ(last_presented_picture.lines, 240);
        gpu_set_renderer(0, 1);
    }
}

// The picture takes the aspect mode's rectangle, truncated to whole pixels;
// the rest of the window is black.
TEST_P(PresentWindow, AspectRectanglesInTheWindow) {
    struct Case {
        s32 aspect;
        s32 left, top, width, height;  // from the window's top-left corner
    };
    struct Window {
        int width, height;
        std::vector<Case> cases;
    };
    const Window windows[] = {
        {1920,
         1080,
         {{0, 240, 0, 1440, 1080},
          {1, 0, 0, 1920, 1080},
          {2, 96, 0, 1728, 1080},
          {3, 0, 0, 1920, 1080},
          {4, 0, 130, 1920, 822},
          {5, 0, 270, 1920, 540}}},
        {1919, 1080, {{0, 239, 0, 1440, 1080}}},
        {1000, 300, {{3, 0, 0, 1000, 300}, {0, 300, 0, 400, 300}}},
        {800, 1000, {{1, 0, 275, 800, 450}}},
    };
    const std::vector<u32> white(8 * 6, 0xFFFFFF);
    for (const Window& win : windows) {
        OPEN_OR_SKIP(win.width, win.height);
        for (const Case& c : win.cases) {
            SCOPED_TRACE(testing::Message() << "mode " << c.aspect << " in " << win.width << "x" << win.height);
            PresentOptions options;
            options.aspect = c.aspect;
            present_upload_frame(white.data(), 8, 6, options);
            const Picture shown = window_now();
            s32 x0 = shown.width, y0 = shown.height, x1 = -1, y1 = -1;
            size_t lit = 0, black = 0;
            for (s32 y = 0; y < shown.height; y++)
                for (s32 x = 0; x < shown.width; x++) {
                    const u32 p = shown.at(x, y);
                    black += p == 0;
                    if (p != 0xFFFFFF) continue;
                    lit++;
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            EXPECT_EQ(x0, c.left);
            EXPECT_EQ(y0, c.top);
            EXPECT_EQ(x1 - x0 + 1, c.width);
            EXPECT_EQ(y1 - y0 + 1, c.height);
            EXPECT_EQ(lit, size_t(c.width) * size_t(c.height));
            EXPECT_EQ(lit + black, shown.pixels.size());
        }
    }
}

// The overlay is blended over the picture in the window's 4:3 rectangle by
// its alpha; the pictures of the two slots likewise, 1:1 from the bottom left.
TEST_P(PresentWindow, TheOverlayAndItsPicturesBlendOverThePicture) {
    OPEN_OR_SKIP(1280, 720);
    const u32 base = 0x204060;
    const std::vector<u32> flat(16 * 9, base);
    PresentOptions wide;
    wide.aspect = 1;
    present_upload_frame(flat.data(), 16, 9, wide);
    SDL_Renderer* ui = present_overlay_begin();
    ASSERT_NE(ui, nullptr);
    // The overlay is 960 x 720 in the window's 4:3 rectangle (160, 0); its
    // 640 x 480 units are 1.5 pixels each.
    SDL_SetRenderDrawColor(ui, 255, 0, 0, 128);
    SDL_Rect half{0, 0, 320, 240};
    SDL_RenderFillRect(ui, &half);
    SDL_SetRenderDrawColor(ui, 0, 255, 0, 255);
    SDL_Rect solid{400, 300, 100, 100};
    SDL_RenderFillRect(ui, &solid);
    present_overlay_end();
    const std::vector<u32> blue(10 * 10, 0xFF0000FF);
    present_overlay_picture(0, blue.data(), 10, 10, 5, 5, false);
    const std::vector<u32> clear(4 * 4, 0x00FFFFFF);
    present_overlay_picture(3, clear.data(), 4, 4, 1200, 600, false);  // slot 1, fully transparent

    const Picture shown = window_now();
    const float a = 128.0f / 255.0f;
    const Rgb b = unpack(base);
    EXPECT_LE(channel_error({a + b.r * (1 - a), b.g * (1 - a), b.b * (1 - a)}, shown.at(400, 180)), 1.0f);
    EXPECT_EQ(shown.at(100, 180), base);   // left of the 4:3 rectangle
    EXPECT_EQ(shown.at(1000, 600), base);  // transparent overlay
    EXPECT_EQ(shown.at(800, 500), 0x00FF00u);
    EXPECT_EQ(shown.at(8, 710), 0x0000FFu);  // the slot's picture, 5 pixels above the bottom
    EXPECT_EQ(shown.at(8, 718), base);
    EXPECT_EQ(shown.at(1201, 118), base);

    // The next frame's overlay starts transparent: what was drawn before is
    // gone, and what is drawn now shows, wherever it lies.
    present_upload_frame(flat.data(), 16, 9, wide);
    ASSERT_EQ(present_overlay_begin(), ui);
    SDL_SetRenderDrawColor(ui, 0, 255, 0, 255);
    SDL_Rect low{600, 460, 40, 20};
    SDL_RenderFillRect(ui, &low);
    present_overlay_end();
    const Picture next = window_now();
    EXPECT_EQ(next.at(400, 180), base);
    EXPECT_EQ(next.at(800, 500), base);
    EXPECT_EQ(next.at(1100, 710), 0x00FF00u);

    // Closing the window forgets what the UI made for the overlay's renderer.
    ASSERT_EQ(present_overlay_begin(), ui);
    ASSERT_TRUE(ui_draw_picture(ui, "xbox_lb", 0, 0, 16));
    present_overlay_end();
    EXPECT_EQ(ui_picture_texture_count(ui), 1);
    present_window_close();
    EXPECT_EQ(ui_picture_texture_count(ui), 0);
}

// Without a picture yet the window becomes black; afterwards the last picture
// is drawn again with the options of the moment.
TEST_P(PresentWindow, TheLastPictureDrawnAgain) {
    OPEN_OR_SKIP(400, 300);
    const std::vector<u32> white(400 * 300, 0xFFFFFFFF);
    present_overlay_picture(0, white.data(), 400, 300, 0, 0, true);
    present_repeat_last(PresentOptions{});
    EXPECT_EQ(window_now().at(200, 150), 0u);

    const std::vector<u32> picture(4 * 3, 0xFFFFFF);
    present_upload_frame(picture.data(), 4, 3, PresentOptions{});
    PresentOptions stretch;
    stretch.aspect = 3;
    present_overlay_picture(0, white.data(), 400, 300, 0, 0, false);
    present_repeat_last(stretch);
    const Picture shown = window_now();
    EXPECT_EQ(shown.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(shown.at(399, 299), 0xFFFFFFu);
}

// The CRT pass against its formulas evaluated here, at a fixed time: a
// gradient picture inside a larger image whose surroundings it must never
// sample, 480 lines shown as 240 scan lines. The picture is nearly grey: where
// one channel lies far below the others the saturation step takes the
// difference of large, nearly equal numbers, and the filmic curve magnifies
// the driver's approximate powers past any fair tolerance. The noise is a
// hash of sines of
// large arguments, which no two float implementations agree on: each pixel
// must lie between the noiseless value and the value with the most noise,
// and the noise must be there on average.
TEST_P(PresentWindow, TheCrtFilterMatchesItsFormulas) {
    OPEN_OR_SKIP(256, 192);
    Picture source{128, 128, std::vector<u32>(128 * 128, 0xFF00FF)};
    const s32 rx = 32, ry = 40, rw = 64, rh = 48;
    for (s32 y = 0; y < rh; y++)
        for (s32 x = 0; x < rw; x++)
            source.pixels[size_t(ry + y) * 128 + size_t(rx + x)] = u32(96 + x) << 16 | u32(110 + y) << 8 | u32(128 - x / 4);
    SourceImage texture;
    make_source(texture, source);
    present_clock_ms = [] { return u64(601250); };  // ten minutes wrap: 1.25 s
    PresentOptions crt;
    crt.crt = 1;
    crt.fxaa = 1;  // ignored under the CRT filter
    present_frame(texture.handle, 128, 128, rx, ry, rw, rh, 480, crt);
    const Picture shown = window_now();

    const float W = 256, H = 192, T = 1.25f, lines = 240;
    auto fetch = [&](float tx, float ty) {
        const float ax = std::clamp(rx + tx * rw, rx + 0.5f, rx + rw - 0.5f);
        const float ay = std::clamp(ry + ty * rh, ry + 0.5f, ry + rh - 0.5f);
        return sample(source, ax / 128.0f, ay / 128.0f);
    };
    float worst = 0, noise_sum = 0;
    int black = 0, noisy = 0;
    for (s32 py = 0; py < 192; py++)
        for (s32 px = 0; px < 256; px++) {
            const float u = (float(px) + 0.5f) / W, v = (float(py) + 0.5f) / H;
            const float cx = u * 2 - 1, cy = v * 2 - 1;
            const float p0 = cx * (1 + cy * cy * 0.05f) * 0.5f + 0.5f, p1 = cy * (1 + cx * cx * 0.065f) * 0.5f + 0.5f;
            const float r = 0.06f * H;
            const float qx = std::fabs(p0 * W - W / 2) - (W / 2 - r), qy = std::fabs(p1 * H - H / 2) - (H / 2 - r);
            const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
            const float face = std::clamp(0.5f - d, 0.0f, 1.0f);
            const Rgb got = unpack(shown.at(px, py));
            const float got_rgb[3] = {got.r, got.g, got.b};
            if (face <= 0) {
                black++;
                worst = std::max(worst, 255.0f * std::max({got.r, got.g, got.b}));
                continue;
            }
            const Rgb f = fetch(p0 + std::sin(v * H * 1.5f) / W * 0.25f, p1);
            float col[3] = {f.r, f.g, f.b};
            const float tint[3] = {0.95f, 1.05f, 0.95f};
            const float vig = 0.01f + 16 * p0 * p1 * (1 - p0) * (1 - p1);
            const float scans = std::clamp(0.35f + 0.18f * std::sin(6 * T - p1 * lines * 6.2831853f), 0.0f, 1.0f);
            const float aperture = 1 - 0.23f * std::clamp(std::fmod(float(px), 3.0f) / 2, 0.0f, 1.0f);
            for (float& c : col) {
                c = std::pow(std::max(c, 0.0f), 2.2f) * 1.25f + 0.02f;
                c *= tint[&c - col];
                c = std::clamp(c * 1.3f + 0.75f * c * c + 1.25f * std::pow(c, 5.0f), 0.0f, 10.0f);
                c *= std::max(1.3f * std::sqrt(std::max(vig, 0.0f)), 0.35f);
                c *= std::pow(scans, 0.9f) * 2.2f * aperture;
            }
            const float luma = col[0] * 0.299f + col[1] * 0.587f + col[2] * 0.114f;
            const float flicker = 1 - 0.004f * (std::sin(50 * T + p1 * 2) * 0.5f + 0.5f);
            for (int k = 0; k < 3; k++) {
                const float x = std::max(0.0f, std::max(luma + (col[k] - luma) * 1.2f, 0.0f) - 0.004f);
                const float c = x * (6.2f * x + 0.5f) / (x * (6.2f * x + 1.7f) + 0.06f);
                const float clean = std::clamp(c * flicker, 0.0f, 1.0f) * face;
                const float most_noise = std::clamp((c - 0.015f) * flicker, 0.0f, 1.0f) * face;
                const float g = got_rgb[k];
                worst = std::max(worst, 255.0f * std::max(most_noise - g, g - clean));
                if (most_noise > 0 && clean < 1) {
                    noise_sum += clean - g;
                    noisy++;
                }
            }
        }
    EXPECT_LE(worst, 2.0f);
    EXPECT_GT(black, 0);  // the corners outside the tube face
    // The mean of 0.015 r^1.5 for r spread evenly over 0..1 is 0.006.
    ASSERT_GT(noisy, 0);
    EXPECT_NEAR(noise_sum / float(noisy) * 255.0f, 0.006f * 255.0f, 0.6f);
    free_source(texture);
}

// The FXAA pass against its formulas evaluated here on the scaler's output
// (the window's picture without FXAA, of the same size as the intermediate
// image); that image is kept while the picture's size stays.
TEST_P(PresentWindow, FxaaMatchesItsFormulas) {
    OPEN_OR_SKIP(256, 192);
    std::vector<u32> stripes(64 * 48);
    for (u32 y = 0; y < 48; y++)
        for (u32 x = 0; x < 64; x++) stripes[y * 64 + x] = (x + 2 * y) % 16 < 8 ? 0xF0F0F0 : 0x202020;
    present_upload_frame(stripes.data(), 64, 48, PresentOptions{});
    const Picture middle = window_now();
    PresentOptions fxaa;
    fxaa.fxaa = 1;
    present_upload_frame(stripes.data(), 64, 48, fxaa);
    const Picture shown = window_now();
    ASSERT_EQ(fxaa_intermediate().width, 256);
    ASSERT_EQ(fxaa_intermediate().height, 192);

    auto luma = [](const Rgb& c) { return c.r * 0.299f + c.g * 0.587f + c.b * 0.114f; };
    const float pxw = 1.0f / 256, pxh = 1.0f / 192;
    float worst = 0;
    int changed = 0;
    for (s32 py = 0; py < 192; py++)
        for (s32 px = 0; px < 256; px++) {
            const float u = (float(px) + 0.5f) / 256, v = (float(py) + 0.5f) / 192;
            auto at = [&](float dx, float dy) { return sample(middle, u + dx, v + dy); };
            const Rgb m = at(0, 0);
            const float nw = luma(at(-pxw, -pxh)), ne = luma(at(pxw, -pxh)), sw = luma(at(-pxw, pxh)),
                        se = luma(at(pxw, pxh)), lm = luma(m);
            const float lo = std::min({lm, nw, ne, sw, se}), hi = std::max({lm, nw, ne, sw, se});
            Rgb want = m;
            if (hi - lo >= std::max(0.0312f, hi * 0.125f)) {
                float dx = -((nw + ne) - (sw + se)), dy = (nw + sw) - (ne + se);
                const float reduce = std::max((nw + ne + sw + se) * 0.03125f, 1.0f / 128);
                const float k = 1.0f / (std::min(std::fabs(dx), std::fabs(dy)) + reduce);
                dx = std::clamp(dx * k, -8.0f, 8.0f) * pxw;
                dy = std::clamp(dy * k, -8.0f, 8.0f) * pxh;
                const Rgb a1 = at(dx * (1.0f / 3 - 0.5f), dy * (1.0f / 3 - 0.5f)),
                          a2 = at(dx * (2.0f / 3 - 0.5f), dy * (2.0f / 3 - 0.5f));
                const Rgb b1 = at(-dx * 0.5f, -dy * 0.5f), b2 = at(dx * 0.5f, dy * 0.5f);
                const Rgb a{0.5f * (a1.r + a2.r), 0.5f * (a1.g + a2.g), 0.5f * (a1.b + a2.b)};
                const Rgb b{a.r * 0.5f + 0.25f * (b1.r + b2.r), a.g * 0.5f + 0.25f * (b1.g + b2.g),
                            a.b * 0.5f + 0.25f * (b1.b + b2.b)};
                const float lb = luma(b);
                want = lb < lo || lb > hi ? a : b;
            }
            const float err = channel_error(want, shown.at(px, py));
            worst = std::max(worst, err);
            changed += channel_error(m, shown.at(px, py)) > 16.0f;
        }
    EXPECT_LE(worst, 2.0f);
    EXPECT_GT(changed, 100);  // the pass did smooth the stairs

    const u64 kept = fxaa_intermediate().identity;
    PresentOptions crt;
    crt.crt = 1;
    present_upload_frame(stripes.data(), 64, 48, crt);
    present_upload_frame(stripes.data(), 64, 48, fxaa);
    EXPECT_EQ(fxaa_intermediate().identity, kept);
    fxaa.aspect = 1;  // 256 x 144
    present_upload_frame(stripes.data(), 64, 48, fxaa);
    EXPECT_EQ(fxaa_intermediate().height, 144);
}

INSTANTIATE_TEST_SUITE_P(Both, PresentWindow, testing::Values(renderer_opengl, renderer_vulkan),
                         [](const auto& info) { return std::string(renderer_kind_name(info.param)); });

}  // namespace
