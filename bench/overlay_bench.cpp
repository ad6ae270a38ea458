// The frame overlay's CPU cost per frame in a 1080p OpenGL window: the
// frame-rate label, a toast and two prompts over the game's button symbols;
// and a frame with nothing to draw (no overlay begun). The picture upload and
// the frame's finish are outside the timing. The window is drawn by llvmpipe
// here, so the overlay's blend into the window counts as CPU time too; a
// fixed count of frames keeps the run short.
#include <benchmark/benchmark.h>

#include <vector>

#include "frontend/frame_stats.h"
#include "frontend/toast.h"
#include "frontend/ui/notice.h"
#include "frontend/ui/overlay.h"
#include "frontend/ui/prompt_overlay.h"
#include "render/present_frame.h"
#include "runtime/settings.h"
#include "tests/support/present_window.h"

namespace {

void overlay_1080p(benchmark::State& state, bool busy) {
    if (!present_window_open(1920, 1080)) {
        state.SkipWithError(present_window_unavailable_reason().c_str());
        return;
    }
    const std::vector<u32> picture(320 * 240, 0x204060);
    PresentOptions options;
    options.aspect = 1;
    const s32 fpscounter = settings.fpscounter;
    settings.fpscounter = busy ? 1 : 0;
    measured_fps = 60;
    toast_text.clear();
    const std::vector<ButtonIconBox> boxes = {{150, 100, 166, 116, 0x4000}, {40, 200, 56, 216, 0x1000}};
    for (auto _ : state) {
        state.PauseTiming();
        present_upload_frame(picture.data(), 320, 240, options);
        if (busy) show_toast("Saved to slot 1");
        state.ResumeTiming();
        overlay_draw(true);
        if (busy) prompt_overlay_draw(boxes);
        state.PauseTiming();
        present_finish();
        state.ResumeTiming();
    }
    toast_text.clear();
    settings.fpscounter = fpscounter;
    present_window_close();
}

void BM_OverlayBusy1080p(benchmark::State& state) { overlay_1080p(state, true); }
BENCHMARK(BM_OverlayBusy1080p)->Unit(benchmark::kMicrosecond)->Iterations(40);
void BM_OverlayNothing1080p(benchmark::State& state) { overlay_1080p(state, false); }
BENCHMARK(BM_OverlayNothing1080p)->Unit(benchmark::kMicrosecond)->Iterations(40);

}  // namespace
