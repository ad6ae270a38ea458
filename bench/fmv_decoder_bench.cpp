// Replacement movies decoded against real time: the decoder thread runs a
// whole movie into its queues while this thread takes and drops everything it
// queues. "x_real_time" is the movie's length over the time it took, so 1.0
// is just fast enough to play it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "replacements/fmv_decoder.h"
#include "replacements/fmv_playback.h"
#include "runtime/log.h"
#include "tests/support/movie_files.h"

namespace {

void drop_queued() {
    std::lock_guard<std::mutex> lock(fmv_playback.fmv_mutex);
    fmv_playback.fmv_frames.clear();
    fmv_playback.fmv_sound.clear();
    fmv_playback.fmv_wake.notify_all();
}

void BM_MovieDecode(benchmark::State& state, const char* args, const char* ext, double seconds) {
    const std::string movie = ffmpeg_output(args, ext);
    double spent = 0;
    for (auto _ : state) {
        fmv_playback_clear();
        s32 width = 0, height = 0;
        bool sound = false;
        std::atomic<bool> ready{false}, done{false};
        const auto start = std::chrono::steady_clock::now();
        std::thread decoder([&] {
            fmv_decoder_main(movie, &width, &height, &sound, &ready);
            done = true;
        });
        while (!done) {
            drop_queued();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        decoder.join();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        spent += elapsed;
        if (width == 0) state.SkipWithError("the movie could not be played");
    }
    drop_queued();
    state.counters["x_real_time"] = seconds * double(state.iterations()) / spent;
}

BENCHMARK_CAPTURE(BM_MovieDecode, h264_1920x1080_aac,
                  "-f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi -i sine=f=440:r=48000 -t 3 "
                  "-vf noise=alls=8:allf=t -c:v libx264 -preset veryfast -c:a aac -b:a 128k",
                  "mp4", 3.0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MovieDecode, ffv1_320x240_pcm,
                  "-f lavfi -i testsrc2=size=320x240:rate=30 -f lavfi -i sine=f=440:r=48000 -t 3 -c:v ffv1 "
                  "-c:a pcm_s16le",
                  "mkv", 3.0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
