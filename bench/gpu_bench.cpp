// The software rasteriser's fill rate: 128 x 128 quads (two triangles) and
// rectangles sent through GP0, in pixels per second. Beside each figure
// "console" is the real GPU's best case for comparison: about one pixel per
// GPU clock (about 53.7 MHz on NTSC consoles), which textured and blended
// drawing does not reach.
#include <benchmark/benchmark.h>

#include <vector>

#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "runtime/cpu_context.h"
#include "tests/support/machine.h"

namespace {

constexpr double console_pixels_per_second = 53.7e6;
constexpr s32 side = 128;

u32 xy(s32 x, s32 y) { return (u32(y) << 16) | u32(x); }

void send(const std::vector<u32>& words) {
    for (u32 w : words) gpu_gp0_write(&cpu, w);
}

// A machine whose VRAM holds textures that are nowhere transparent: 4-bit and
// 8-bit pages at 512,0 and 576,0 with palettes on line 480, 15-bit texels at 640,0.
void gpu_bench_setup() {
    test_machine_reset();
    send({0xE3000000, 0xE4000000 | (511 << 10) | 1023, 0xE5000000});
    for (s32 y = 0; y < 256; y++)
        for (s32 x = 512; x < 1024; x++) vram_at(x, y) = u16(0x1111 + x * 7 + y * 13) | 0x0421;
    for (s32 x = 0; x < 256; x++) vram_at(x, 480) = u16(0x2108 + x * 5) | 0x0421;
}

void report(benchmark::State& state, u64 pixels_each) {
    state.SetItemsProcessed(s64(state.iterations() * pixels_each));
    state.counters["console"] = console_pixels_per_second;
}

// Draws a 128 x 128 quad with the given command, under the E1h settings
// given; textured quads sample the page given.
void quad(benchmark::State& state, u32 cmd, u32 texpage, u32 e1 = 0) {
    gpu_bench_setup();
    send({0xE1000000 | e1});
    const bool gouraud = cmd & 0x10, textured = cmd & 0x04;
    const u32 clut = (480u << 6) << 16;
    const s32 px[4] = {0, side, 0, side}, py[4] = {0, 0, side, side};
    const u32 uv[4] = {0x0000, 0x007F, 0x7F00, 0x7F7F};
    std::vector<u32> words;
    for (int k = 0; k < 4; k++) {
        if (k == 0) words.push_back((cmd << 24) | 0x806040);
        else if (gouraud) words.push_back(0x204080 + u32(k) * 0x101010);
        words.push_back(xy(100 + px[k], 100 + py[k]));
        if (textured) words.push_back(uv[k] | (k == 0 ? clut : k == 1 ? texpage << 16 : 0));
    }
    for (auto _ : state) send(words);
    report(state, side * side);
}

void BM_FlatTriangles(benchmark::State& state) { quad(state, 0x28, 0); }
void BM_GouraudTriangles(benchmark::State& state) { quad(state, 0x38, 0); }
void BM_Textured4BitTriangles(benchmark::State& state) { quad(state, 0x2C, 0x0008); }
void BM_Textured8BitTriangles(benchmark::State& state) { quad(state, 0x2C, 0x0089); }
void BM_Textured15BitTriangles(benchmark::State& state) { quad(state, 0x2C, 0x010A); }
void BM_GouraudTexturedTriangles(benchmark::State& state) { quad(state, 0x3C, 0x010A); }
void BM_BlendedTriangles(benchmark::State& state) { quad(state, 0x2A, 0, 0x20); }  // B + F

void rectangle(benchmark::State& state, u32 cmd, u32 e1) {
    gpu_bench_setup();
    send({0xE1000000 | e1});
    std::vector<u32> words = {(cmd << 24) | 0x808080, xy(100, 100)};
    if (cmd & 0x04) words.push_back(0x00000000 | ((480u << 6) << 16));
    words.push_back(xy(side, side));
    for (auto _ : state) send(words);
    report(state, side * side);
}

void BM_Rectangles(benchmark::State& state) { rectangle(state, 0x60, 0); }
void BM_BlendedRectangles(benchmark::State& state) { rectangle(state, 0x62, 0x20); }
void BM_Textured15BitRectangles(benchmark::State& state) { rectangle(state, 0x64, 0x10A); }
void BM_Textured4BitRectangles(benchmark::State& state) { rectangle(state, 0x64, 0x008); }

BENCHMARK(BM_FlatTriangles);
BENCHMARK(BM_GouraudTriangles);
BENCHMARK(BM_Textured4BitTriangles);
BENCHMARK(BM_Textured8BitTriangles);
BENCHMARK(BM_Textured15BitTriangles);
BENCHMARK(BM_GouraudTexturedTriangles);
BENCHMARK(BM_BlendedTriangles);
BENCHMARK(BM_Rectangles);
BENCHMARK(BM_BlendedRectangles);
BENCHMARK(BM_Textured15BitRectangles);
BENCHMARK(BM_Textured4BitRectangles);

}  // namespace
