// One whole emulated frame as a share of a core: the typical frame's drawing,
// its 263 scanline events with the SPU's 24 voices and reverb caught up line
// by line and handed over at the vertical blank, and the picture's conversion
// for presentation. frame_share is the time a frame takes over the 16.7 ms it
// stands for. Drawn by the software GPU at 1x, or handed to the hardware
// renderer's batching with a back end that only counts (the back end's own
// cost is not in the figure). Presentation does not wait for the display.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/busy_spu.h"
#include "bench/pacing_off.h"
#include "bench/typical_frame.h"
#include "devices/gpu_state.h"
#include "devices/spu_state.h"
#include "frontend/picture_convert.h"
#include "runtime/events.h"
#include "runtime/settings.h"
#include "tests/support/machine.h"

namespace {

constexpr double frame_seconds = double(frame_cycles) / 33868800.0;

CpuContext* frame_machine() {
    CpuContext* ctx = test_machine_reset();
    ctx->r[29] = 0x801FFF00;  // a stack pointer in RAM, as the game keeps it
    settings_applied.aspect_factor = 1.0f;
    typical_frame_textures();
    spu.last_cycles = 0;
    spu.cycle_remainder = 0;
    busy_spu(ctx);
    schedule_event(ctx, slot_scanline, scanline_cycles);
    return ctx;
}

void run_frame_events(CpuContext* ctx) {
    const u64 end = ctx->cycles + frame_cycles;
    while (ctx->deadline <= end) {
        ctx->cycles = ctx->deadline;
        check_events(ctx);
    }
    ctx->cycles = end;
}

// The loop's own clock, read once before and once after it.
struct FrameClock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    void report(benchmark::State& state) const {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["frame_share"] = seconds / double(state.iterations()) / frame_seconds;
    }
};

void BM_WholeFrameSoftware(benchmark::State& state) {
    CpuContext* ctx = frame_machine();
    const PacingOff pacing_off;
    const std::vector<u32> frame = typical_frame();
    const GpuDisplayInfo display{gpu_vram, 0, 0, 320, 240, 0, 1};
    std::vector<u32> picture;
    const FrameClock clock;
    for (auto _ : state) {
        typical_frame_play(frame);
        run_frame_events(ctx);
        convert_display_picture(display, 320, 240, picture);
        benchmark::DoNotOptimize(picture.data());
    }
    clock.report(state);
}
BENCHMARK(BM_WholeFrameSoftware)->Unit(benchmark::kMillisecond);

void BM_WholeFrameHwBatching(benchmark::State& state) {
    CpuContext* ctx = frame_machine();
    const PacingOff pacing_off;
    counting_backend(true);
    const std::vector<u32> frame = typical_frame();
    const FrameClock clock;
    for (auto _ : state) {
        typical_frame_play(frame);
        run_frame_events(ctx);
    }
    clock.report(state);
    state.counters["batches/frame"] = double(backend_counts.flushes) / double(state.iterations());
    counting_backend(false);
}
BENCHMARK(BM_WholeFrameHwBatching)->Unit(benchmark::kMillisecond);

// The drawing alone, for comparison with the whole.
void BM_WholeFrameDrawingOnly(benchmark::State& state) {
    frame_machine();
    const PacingOff pacing_off;
    const std::vector<u32> frame = typical_frame();
    const FrameClock clock;
    for (auto _ : state) typical_frame_play(frame);
    clock.report(state);
}
BENCHMARK(BM_WholeFrameDrawingOnly)->Unit(benchmark::kMillisecond);

}  // namespace
