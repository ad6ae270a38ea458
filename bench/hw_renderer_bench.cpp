// The hardware renderer: vertices appended by the batcher, the batches and
// resolves of a typical frame, and the CPU cost of a frame through the OpenGL
// back end (llvmpipe when headless: its raster time is shown apart and is no
// target).
#include <benchmark/benchmark.h>

#include <vector>

#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "frontend/settings.h"
#include "render/gl_functions.h"
#include "render/hw_renderer.h"
#include "render/hw_renderer_state.h"
#include "render/hwr_backend.h"
#include "render/renderer_kind.h"
#include "runtime/cpu_context.h"
#include "tests/support/gl_context.h"
#include "tests/support/machine.h"

namespace {

u32 xy(s32 x, s32 y) { return (u32(y & 0xFFFF) << 16) | u32(x & 0xFFFF); }

void BM_HwEmitVertex(benchmark::State& state) {
    hwr = HwRenderer{};
    HwPrim p{};
    p.textured = 1;
    p.page_x = 512;
    p.clut_y = 480;
    p.box = 0x0F0F0000;
    const HwVertexMotion still{};
    float x = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1024; i++) {
            hwr_emit_vertex(x, 10.0f, 1, 2, 3, 4.0f, 5.0f, p, 1.0f, 0.0f, still);
            x += 0.25f;
        }
        hwr.batch.clear();
    }
    state.SetItemsProcessed(s64(state.iterations()) * 1024);
    hwr = HwRenderer{};
}
BENCHMARK(BM_HwEmitVertex);

// A frame of about the size the game draws: a clear, 1,500 Gouraud textured
// triangles, 300 sprites, 60 semi-transparent quads among them (each a batch
// break), two texture-window changes and one page drawn and then sampled.
std::vector<u32> typical_frame() {
    std::vector<u32> w = {0xE3000000, 0xE4000000 | (239u << 10) | 319u, 0xE5000000, 0x02000000, xy(0, 0), xy(320, 240)};
    const u32 page4 = 8 | (0 << 7), page8 = 9 | (1 << 7);
    for (int i = 0; i < 1500; i++) {
        const s32 x = (i * 37) % 300, y = (i * 53) % 220;
        w.insert(w.end(), {0x34808080, xy(x, y), (480u << 22) | 0x0000, 0x00406080, xy(x + 20, y + 3),
                           (page4 << 16) | 0x000F, 0x00806040, xy(x + 4, y + 19), 0x0F00});
        if (i % 25 == 0) w.insert(w.end(), {0x2A602040, xy(x, y), xy(x + 30, y), xy(x, y + 30), xy(x + 30, y + 30)});
        if (i == 700 || i == 1400) w.push_back(0xE2000000 | u32(i == 700 ? 0x421 : 0));
    }
    w.push_back(0xE1000000 | page8);
    for (int i = 0; i < 300; i++) w.insert(w.end(), {0x7C808080, xy((i * 17) % 304, (i * 29) % 224), (481u << 22) | u32(i & 0xFF)});
    // A picture drawn into a 15-bit page and used at once.
    w.insert(w.end(), {0xE3000000, 0xE4000000 | (511u << 10) | 1023u, 0x6000FF00, xy(704, 0), xy(16, 16),
                       0xE3000000, 0xE4000000 | (239u << 10) | 319u, 0xE100010B, 0x64808080, xy(100, 100), 0,
                       xy(16, 16)});
    return w;
}

struct Counts {
    u64 flushes = 0, resolves = 0, vertices = 0;
};
Counts counts;

void count_flush() {
    if (hwr.batch.empty()) return;
    counts.flushes++;
    counts.vertices += hwr.batch.size();
    hwr.batch.clear();
}
void count_resolve() {
    count_flush();
    if (!hwr.drawn.valid) return;
    counts.resolves++;
    hwr.drawn.valid = false;
}

// A back end that only counts what the batcher hands it.
const HwrBackendOps counting_ops = {
    [](s32 scale) {
        hwr_backend_started(scale, 1, count_flush, count_resolve);
        return true;
    },
    [] { hwr_backend_stopped(); },
    [](s32 x, s32 y, s32 w, s32 h, u16) {
        count_flush();
        hwr_mark_drawn(x, y, x + w, y + h);
    },
    [](s32, s32, s32, s32, const u16*) { count_flush(); },
    [](const u16*) { count_flush(); },
    [](s32, s32, s32 dx, s32 dy, s32 w, s32 h) {
        count_resolve();
        hwr_mark_drawn(dx, dy, dx + w, dy + h);
    },
    [](s32, s32, s32, s32, u16*) { count_flush(); },
    [](s32, s32, s32, s32, s32&, s32&, s32&, s32&) {
        count_flush();
        return u32(0);
    },
    [] { count_flush(); },
    [] { return false; },
    [](s32, s32, s32, s32, s32, const u8*) { return false; },
    [](s32, s32, s32, s32, const u8*) {},
};

void frame_setup() {
    test_machine_reset();
    widescreen_factor = 1.0f;
    for (s32 y = 0; y < 256; y++)
        for (s32 x = 512; x < 1024; x++) vram_at(x, y) = u16(0x1111 + x * 7 + y * 13) | 0x0421;
    for (s32 x = 0; x < 256; x++) vram_at(x, 480) = vram_at(x, 481) = u16(0x2108 + x * 5) | 0x0421;
}

void play_frame(const std::vector<u32>& words) {
    gpu_list_start_reset();
    for (u32 word : words) gpu_gp0_write(&cpu, word);
    hwr_flush();
}

void BM_HwFrameBatching(benchmark::State& state) {
    frame_setup();
    hwr_backend_override(&counting_ops);
    gpu_set_renderer(1, 1);
    const std::vector<u32> frame = typical_frame();
    counts = Counts{};
    for (auto _ : state) play_frame(frame);
    const double frames = double(state.iterations());
    state.counters["batches/frame"] = double(counts.flushes) / frames;
    state.counters["resolves/frame"] = double(counts.resolves) / frames;
    state.counters["vertices/frame"] = double(counts.vertices) / frames;
    state.SetItemsProcessed(s64(state.iterations()));
    gpu_set_renderer(0, 1);
    hwr_backend_override(nullptr);
}
BENCHMARK(BM_HwFrameBatching)->Unit(benchmark::kMicrosecond);

// The same frame through the OpenGL back end at scale 2. Without glFinish the
// time is what the back end costs the CPU (submission); with it, llvmpipe's
// raster time is included.
void gl_frame(benchmark::State& state, bool finish) {
    if (!gl_context_open()) {
        state.SkipWithError("no OpenGL context here");
        return;
    }
    frame_setup();
    renderer_kind_set(renderer_opengl);
    if (gpu_set_renderer(2, 1) != 2) {
        state.SkipWithError("the OpenGL renderer did not start");
        return;
    }
    const std::vector<u32> frame = typical_frame();
    for (auto _ : state) {
        play_frame(frame);
        if (finish) glFinish();
    }
    glFinish();
    state.SetItemsProcessed(s64(state.iterations()));
    gpu_set_renderer(0, 1);
}
void BM_GlBackendFrameCpu(benchmark::State& state) { gl_frame(state, false); }
void BM_GlBackendFrameWithRaster(benchmark::State& state) { gl_frame(state, true); }
BENCHMARK(BM_GlBackendFrameCpu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlBackendFrameWithRaster)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
