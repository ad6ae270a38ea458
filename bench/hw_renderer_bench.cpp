// The hardware renderer: vertices appended by the batcher, the batches and
// resolves of a typical frame, and the CPU cost of a frame through the OpenGL
// and Vulkan back ends (llvmpipe and lavapipe when headless: their raster
// time is shown apart and is no target).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/typical_frame.h"
#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "render/gl_functions.h"
#include "render/gpu_renderer.h"
#include "render/hw_renderer.h"
#include "render/hw_renderer_state.h"
#include "render/renderer_kind.h"
#include "render/vk_context.h"
#include "runtime/cpu_context.h"
#include "runtime/settings.h"
#include "tests/support/gl_context.h"
#include "tests/support/machine.h"
#include "tests/support/present_window.h"

namespace {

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

void frame_setup() {
    test_machine_reset();
    settings_applied.aspect_factor = 1.0f;
    typical_frame_textures();
}

void BM_HwFrameBatching(benchmark::State& state) {
    frame_setup();
    counting_backend(true);
    const std::vector<u32> frame = typical_frame();
    for (auto _ : state) typical_frame_play(frame);
    const double frames = double(state.iterations());
    state.counters["batches/frame"] = double(backend_counts.flushes) / frames;
    state.counters["resolves/frame"] = double(backend_counts.resolves) / frames;
    state.counters["vertices/frame"] = double(backend_counts.vertices) / frames;
    state.SetItemsProcessed(s64(state.iterations()));
    counting_backend(false);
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
        typical_frame_play(frame);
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

// The same frame through the Vulkan back end at scale 2, in a hidden window
// (a display is needed). Each frame's commands are submitted as the
// presentation's frame submit does, without waiting: the time is what the
// back end costs the CPU. Waiting for the GPU after each frame adds
// lavapipe's raster time.
void vk_frame(benchmark::State& state, bool wait) {
    if (!present_window_open(64, 48, renderer_vulkan)) {
        state.SkipWithError(present_window_unavailable_reason().c_str());
        return;
    }
    frame_setup();
    if (gpu_set_renderer(2, 1) != 2) {
        state.SkipWithError("the Vulkan renderer did not start");
        present_window_close();
        return;
    }
    const std::vector<u32> frame = typical_frame();
    for (auto _ : state) {
        typical_frame_play(frame);
        if (wait) vk_submit_and_wait();
        else vk_submit(VK_NULL_HANDLE, false);
    }
    vk_submit_and_wait();
    state.SetItemsProcessed(s64(state.iterations()));
    gpu_set_renderer(0, 1);
    present_window_close();
}
void BM_VkBackendFrameCpu(benchmark::State& state) { vk_frame(state, false); }
void BM_VkBackendFrameWithRaster(benchmark::State& state) { vk_frame(state, true); }
BENCHMARK(BM_VkBackendFrameCpu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VkBackendFrameWithRaster)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
