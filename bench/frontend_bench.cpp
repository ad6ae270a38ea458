// The front end's per-frame work: the software picture's conversion at
// 640 x 480 (the largest display), the audio device's resampling read, and the
// scanline call into the front end while interpolation is off.
#include <benchmark/benchmark.h>

#include <vector>

#include "frontend/frame_queue.h"
#include "frontend/frontend.h"
#include "frontend/picture_convert.h"
#include "platform/audio_queue.h"

namespace {

// "storage_changes" counts the times the picture's storage moved after the
// first frame: it must stay 0 (no allocation once the buffer has its size).
void BM_ConvertPicture640x480(benchmark::State& state) {
    bool colour24 = state.range(0) == 24;
    std::vector<u16> vram(1024 * 512);
    for (size_t i = 0; i < vram.size(); i++) vram[i] = u16(i * 2654435761u >> 7);
    GpuDisplayInfo display{vram.data(), 0, 0, 640, 480, u8(colour24), 1};
    std::vector<u32> out;
    convert_display_picture(display, 640, 480, out);
    const u32* storage = out.data();
    int storage_changes = 0;
    for (auto _ : state) {
        convert_display_picture(display, 640, 480, out);
        storage_changes += out.data() != storage;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
    state.counters["storage_changes"] = storage_changes;
}
BENCHMARK(BM_ConvertPicture640x480)->Arg(15)->Arg(24)->ArgName("bits")->Unit(benchmark::kMicrosecond);

// One device read of 1,024 frames at a ratio off 1, as the feed sets it.
void BM_AudioResample1024(benchmark::State& state) {
    std::vector<s16> in(2 * 4096);
    for (size_t i = 0; i < in.size(); i++) in[i] = s16(i * 37);
    std::vector<s16> out(2 * 1024);
    AudioQueue q;
    for (auto _ : state) {
        if (audio_queue_frames(q) < 2048) audio_queue_push(q, in.data(), 4096);
        benchmark::DoNotOptimize(audio_queue_pull(q, out.data(), 1024, 1.003));
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_AudioResample1024);

// Called at every scanline: with interpolation off it only tests the rate.
void BM_PresentPendingInterpolationOff(benchmark::State& state) {
    interp_rate = 0;
    for (auto _ : state) frontend_present_pending();
}
BENCHMARK(BM_PresentPendingInterpolationOff);

}  // namespace
