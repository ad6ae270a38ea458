// gpu-replay COMMANDS_TXT [--renderer software|opengl|vulkan] [--scale N]
//            [--png OUT] [--expect PNG] [--tolerance K]
//
// Resets the GPU, replays a recorded command stream (GP0 and GP1 words, upload
// data from DATA files beside the stream) through the software rasteriser or
// the OpenGL or Vulkan renderer at scale N (in a hidden window; Vulkan needs a
// display, and without one the tool says so and ends with 2), checks its EXPECT
// lines, and can write video memory, read back at native size, as a 1024 x 512
// PNG and compare it with an expected one.
// The last line of output is "N passed, M failed": differing pixels with
// --expect, else EXPECT lines. An ignore.txt beside the stream (x y w h per
// line) masks areas from the pixel comparison.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "platform/sdl_layer.h"
#include "platform/sdl_video.h"
#include "render/gpu_renderer.h"
#include "render/hw_renderer.h"
#include "render/hwr_backend.h"
#include "render/present.h"
#include "render/renderer_kind.h"
#include "render/vk_window.h"
#include "replacements/png_io.h"
#include "runtime/cpu_context.h"

namespace {

struct Options {
    std::string commands;
    std::string png_out;
    std::string expect_png;
    int tolerance = 0;
    std::string renderer = "software";
    int scale = 1;
};

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: gpu-replay COMMANDS_TXT [--renderer software|opengl|vulkan] [--scale N] [--png OUT] "
                 "[--expect PNG] [--tolerance K]\n");
    std::exit(2);
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "gpu-replay: %s\n", message.c_str());
    std::exit(2);
}

Options parse_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage();
            return argv[++i];
        };
        if (a == "--png") o.png_out = value();
        else if (a == "--renderer") {
            o.renderer = value();
            if (o.renderer != "software" && o.renderer != "opengl" && o.renderer != "vulkan") usage();
        } else if (a == "--scale") {
            const std::string v = value();
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 1 || n > 9) usage();
            o.scale = int(n);
        }
        else if (a == "--expect") o.expect_png = value();
        else if (a == "--tolerance") {
            const std::string v = value();
            char* end = nullptr;
            long k = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || k < 0 || k > 31) usage();
            o.tolerance = int(k);
        } else if (!a.empty() && a[0] == '-') usage();
        else if (o.commands.empty()) o.commands = a;
        else usage();
    }
    if (o.commands.empty()) usage();
    return o;
}

bool parse_hex(const std::string& token, u32& out) {
    if (token.empty() || token.size() > 8) return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(token.c_str(), &end, 16);
    if (*end) return false;
    out = u32(v);
    return true;
}

// Sends a file of little-endian 16-bit pixels to GP0, two per word.
void send_data_file(const std::filesystem::path& path, int line) {
    std::ifstream f(path, std::ios::binary);
    if (!f) fail("line " + std::to_string(line) + ": cannot read " + path.string());
    std::vector<u8> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (bytes.size() % 2) fail("line " + std::to_string(line) + ": " + path.string() + " holds an odd number of bytes");
    const size_t pixels = bytes.size() / 2;
    for (size_t i = 0; i < pixels; i += 2) {
        u32 word = u32(bytes[2 * i]) | (u32(bytes[2 * i + 1]) << 8);
        if (i + 1 < pixels) word |= (u32(bytes[2 * i + 2]) << 16) | (u32(bytes[2 * i + 3]) << 24);
        gpu_gp0_write(&cpu, word);
    }
}

struct Tally {
    u64 passed = 0;
    u64 failed = 0;
};

Tally replay(const std::filesystem::path& commands) {
    std::ifstream in(commands);
    if (!in) fail("cannot read " + commands.string());
    Tally expects;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        line++;
        std::istringstream tokens(text);
        std::string kind;
        if (!(tokens >> kind) || kind[0] == '#') continue;
        std::vector<std::string> args;
        for (std::string t; tokens >> t;) args.push_back(t);
        auto hex = [&](size_t i) {
            u32 v = 0;
            if (i >= args.size() || !parse_hex(args[i], v)) fail("line " + std::to_string(line) + ": bad number");
            return v;
        };
        if (kind == "GP0") {
            if (args.empty()) fail("line " + std::to_string(line) + ": GP0 without words");
            for (size_t i = 0; i < args.size(); i++) gpu_gp0_write(&cpu, hex(i));
        } else if (kind == "GP1") {
            if (args.size() != 1) fail("line " + std::to_string(line) + ": GP1 takes one word");
            gpu_gp1_write(&cpu, hex(0));
        } else if (kind == "DATA") {
            if (args.size() != 1) fail("line " + std::to_string(line) + ": DATA takes one file name");
            send_data_file(commands.parent_path() / args[0], line);
        } else if (kind == "EXPECT" && !args.empty() && args[0] == "GPUREAD" && args.size() == 2) {
            const u32 want = hex(1), got = gpu_read_data(&cpu);
            if (got == want) expects.passed++;
            else {
                expects.failed++;
                std::printf("line %d: GPUREAD %08X, expected %08X\n", line, got, want);
            }
        } else if (kind == "EXPECT" && !args.empty() && args[0] == "GPUSTAT" && args.size() == 3) {
            const u32 mask = hex(1), want = hex(2), got = gpu_read_status() & mask;
            if (got == want) expects.passed++;
            else {
                expects.failed++;
                std::printf("line %d: GPUSTAT & %08X = %08X, expected %08X\n", line, mask, got, want);
            }
        } else {
            fail("line " + std::to_string(line) + ": cannot read \"" + text + "\"");
        }
    }
    return expects;
}

std::vector<u8> vram_rgb() {
    std::vector<u8> rgb(size_t(vram_pixels) * 3);
    for (u32 i = 0; i < vram_pixels; i++) {
        const u16 p = gpu_vram[i];
        rgb[3 * i] = u8((p & 31) << 3);
        rgb[3 * i + 1] = u8(((p >> 5) & 31) << 3);
        rgb[3 * i + 2] = u8(((p >> 10) & 31) << 3);
    }
    return rgb;
}

// Pixels masked by ignore.txt beside the stream, when there is one.
std::vector<u8> ignore_mask(const std::filesystem::path& commands) {
    std::vector<u8> mask(vram_pixels, 0);
    std::ifstream in(commands.parent_path() / "ignore.txt");
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream t(text);
        long x, y, w, h;
        if (!(t >> x >> y >> w >> h)) continue;
        for (long r = std::max(0L, y); r < std::min(long(vram_height), y + h); r++)
            for (long c = std::max(0L, x); c < std::min(long(vram_width), x + w); c++) mask[size_t(r) * vram_width + c] = 1;
    }
    return mask;
}

Tally compare(const std::vector<u8>& got, const std::string& expect_png, const std::vector<u8>& mask, int tolerance) {
    s32 w = 0, h = 0;
    std::vector<u8> want;
    if (!png_read_rgb(expect_png, w, h, want)) fail("cannot read " + expect_png);
    if (w != vram_width || h != vram_height) fail(expect_png + " is not 1024x512");
    Tally t;
    int listed = 0;
    for (u32 i = 0; i < vram_pixels; i++) {
        if (mask[i]) continue;
        bool same = true;
        for (int c = 0; c < 3; c++) {
            const int a = got[3 * i + c] >> 3, b = want[3 * i + c] >> 3;
            if (std::abs(a - b) > tolerance) same = false;
        }
        if (same) {
            t.passed++;
            continue;
        }
        t.failed++;
        if (listed++ < 20)
            std::printf("pixel %u,%u: %u,%u,%u, expected %u,%u,%u\n", i % vram_width, i / vram_width,
                        got[3 * i] >> 3, got[3 * i + 1] >> 3, got[3 * i + 2] >> 3, want[3 * i] >> 3,
                        want[3 * i + 1] >> 3, want[3 * i + 2] >> 3);
    }
    return t;
}

// A hidden window with an OpenGL 3.3 context and the hardware renderer on it.
void start_opengl(int scale) {
    if (!sdl_start()) fail("SDL cannot start: " + sdl_error());
    sdl_gl_request_core_33();
    SDL_Window* window = sdl_create_window("gpu-replay", 64, 64, window_opengl | window_hidden);
    if (!window) fail("no OpenGL window: " + sdl_error());
    if (!sdl_gl_create_context(window)) fail("no OpenGL 3.3 context: " + sdl_error());
    renderer_kind_set(renderer_opengl);
    if (gpu_set_renderer(scale, 1) != scale) fail("the OpenGL renderer did not start");
}

// A hidden window with the Vulkan presentation and the hardware renderer on it.
void start_vulkan(int scale) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        fail("the Vulkan renderer needs a display (run it under Xvfb)");
    if (!sdl_start()) fail("SDL cannot start: " + sdl_error());
    vk_window_system_use_sdl();
    SDL_Window* window = sdl_create_window("gpu-replay", 64, 64, window_vulkan | window_hidden);
    if (!window) fail("no Vulkan window: " + sdl_error());
    renderer_kind_set(renderer_vulkan);
    if (!present_init(window)) fail("the Vulkan presentation did not start");
    if (gpu_set_renderer(scale, 1) != scale) fail("the Vulkan renderer did not start");
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse_options(argc, argv);
    gpu_device_reset();
    if (o.renderer == "opengl") start_opengl(o.scale);
    if (o.renderer == "vulkan") start_vulkan(o.scale);
    const std::filesystem::path commands = o.commands;
    const Tally expects = replay(commands);
    if (hw_renderer_active()) hwr_backend_readback(0, 0, vram_width, vram_height, gpu_vram);
    const std::vector<u8> rgb = vram_rgb();
    if (o.renderer == "vulkan") present_shutdown();
    if (!o.png_out.empty() && !png_write_rgb(o.png_out, vram_width, vram_height, rgb.data()))
        fail("cannot write " + o.png_out);
    Tally result = expects;
    if (!o.expect_png.empty()) result = compare(rgb, o.expect_png, ignore_mask(commands), o.tolerance);
    std::printf("%llu passed, %llu failed\n", (unsigned long long)result.passed, (unsigned long long)result.failed);
    return (result.failed == 0 && expects.failed == 0) ? 0 : 1;
}
