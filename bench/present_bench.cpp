// One present at 1080p as the front end makes it with the software picture at
// 640 x 480: the conversion, the upload and draw, and the UI overlay with a
// frame-rate counter and a notice: its clear, upload and blend; through
// OpenGL and through Vulkan. The CPU side is measured with the previous
// frame's drawing finished outside the timing (for Vulkan: its submit, queue
// present and the wait for the device); the second figure includes the
// driver's raster time (llvmpipe, lavapipe) and the buffer swap or present.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

#include "frontend/picture_convert.h"
#include "render/gl_functions.h"
#include "render/present.h"
#include "render/vk_context.h"
#include "render/present_frame.h"
#include "tests/support/present_window.h"

namespace {

void present_1080p(benchmark::State& state, bool finish, s32 kind) {
    if (!present_window_open(1920, 1080, kind)) {
        state.SkipWithError(present_window_unavailable_reason().c_str());
        return;
    }
    std::vector<u16> vram(1024 * 512);
    for (size_t i = 0; i < vram.size(); i++) vram[i] = u16(i * 2654435761u >> 7);
    const GpuDisplayInfo display{vram.data(), 0, 0, 640, 480, 0, 1};
    std::vector<u32> picture;
    PresentOptions options;
    options.aspect = 1;
    const SDL_Rect counter{8, 8, 120, 24}, notice{120, 420, 400, 40};
    for (auto _ : state) {
        convert_display_picture(display, 640, 480, picture);
        present_upload_frame(picture.data(), 640, 480, options);
        SDL_Renderer* ui = present_overlay_begin();
        SDL_SetRenderDrawColor(ui, 255, 255, 255, 200);
        SDL_RenderFillRect(ui, &counter);
        SDL_RenderFillRect(ui, &notice);
        present_overlay_end();
        if (finish) {
            present_finish();
        } else {
            state.PauseTiming();
            if (kind == renderer_vulkan) {
                present_finish();
                vkDeviceWaitIdle(vkc.device);
            } else {
                glFinish();
            }
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(s64(state.iterations()));
    present_window_close();
}
void BM_Present1080pCpu(benchmark::State& state) { present_1080p(state, false, renderer_opengl); }
void BM_Present1080pWithRaster(benchmark::State& state) { present_1080p(state, true, renderer_opengl); }
void BM_VulkanPresent1080pCpu(benchmark::State& state) { present_1080p(state, false, renderer_vulkan); }
void BM_VulkanPresent1080pWithRaster(benchmark::State& state) { present_1080p(state, true, renderer_vulkan); }
BENCHMARK(BM_Present1080pCpu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Present1080pWithRaster)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VulkanPresent1080pCpu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VulkanPresent1080pWithRaster)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
