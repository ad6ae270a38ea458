// A replacement movie file played by the decoder thread. Input: the file's
// bytes. Whatever they hold, the thread reports ready and ends, and either
// gives no size, pictures or sound, or a size within 3,840 x 1,080 with every
// picture exactly that size, times that are numbers, and whole stereo pairs.
#include <chrono>
#include <cmath>
#include <thread>

#include "replacements/fmv_decoder.h"
#include "replacements/fmv_playback.h"
#include "tests/fuzz/support/harness.h"
#include "tests/support/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_temp_dir() + "/movie.mkv";
    fuzz_write_file(path, data, size);
    fmv_playback.fmv_frames.clear();
    fmv_playback.fmv_sound.clear();
    fmv_playback.fmv_stop_flag = false;
    s32 width = -1, height = -1;
    bool sound = false;
    std::atomic<bool> ready{false}, done{false};
    std::thread decoder([&] {
        fmv_decoder_main(path, &width, &height, &sound, &ready);
        done = true;
    });
    size_t frames = 0, samples = 0;
    auto take = [&] {
        std::lock_guard<std::mutex> lock(fmv_playback.fmv_mutex);
        FUZZ_CHECK(fmv_playback.fmv_frames.size() <= fmv_frame_limit, "%zu frames queued",
                   fmv_playback.fmv_frames.size());
        for (const FmvFrame& f : fmv_playback.fmv_frames) {
            FUZZ_CHECK(ready && width > 0, "a picture from a movie of no size");
            FUZZ_CHECK(f.pixels.size() == size_t(width) * size_t(height) * 4, "%zu bytes for %d x %d",
                       f.pixels.size(), width, height);
            FUZZ_CHECK(!std::isnan(f.time), "a picture without a time");
        }
        frames += fmv_playback.fmv_frames.size();
        samples += fmv_playback.fmv_sound.size();
        fmv_playback.fmv_frames.clear();
        fmv_playback.fmv_sound.clear();
        fmv_playback.fmv_wake.notify_all();
    };
    while (!done) {
        take();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    decoder.join();
    take();
    FUZZ_CHECK(ready, "the decoder ended without reporting");
    FUZZ_CHECK(width >= 0 && width <= 3840 && height >= 0 && height <= 1080 && (width == 0) == (height == 0),
               "size %d x %d", width, height);
    FUZZ_CHECK(width > 0 || (frames == 0 && samples == 0 && !sound), "%zu pictures, %zu samples without a size",
               frames, samples);
    FUZZ_CHECK(sound || samples == 0, "%zu samples from a movie without sound", samples);
    FUZZ_CHECK(samples % 2 == 0, "%zu samples: not whole stereo pairs", samples);
    return 0;
}

// Small movies of each kind the player meets, made by the ffmpeg command line.
std::vector<FuzzSeed> fuzz_seeds() {
    const struct {
        const char* name;
        const char* args;
    } kinds[] = {
        {"ffv1_pcm.mkv", "-f lavfi -i testsrc2=size=32x24:rate=10 -f lavfi -i sine=r=8000 -t 0.3 -c:v ffv1 -c:a pcm_s16le"},
        {"h264_aac.mp4", "-f lavfi -i testsrc2=size=32x24:rate=10 -f lavfi -i sine=r=8000 -t 0.3 -c:v libx264 -c:a aac"},
        {"mjpeg_pcm.avi", "-f lavfi -i testsrc2=size=32x24:rate=10 -f lavfi -i sine=r=8000 -t 0.3 -c:v mjpeg -c:a pcm_u8"},
        {"wmv2_wmav2.wmv", "-f lavfi -i testsrc2=size=32x24:rate=10 -f lavfi -i sine=r=22050 -t 0.3 -c:v wmv2 -c:a wmav2"},
        {"tall.mkv", "-f lavfi -i testsrc=size=16x1090:rate=10 -t 0.2 -c:v ffv1"},
    };
    std::vector<FuzzSeed> seeds;
    for (const auto& k : kinds) {
        const std::string path = fuzz_temp_dir() + "/" + k.name;
        std::string said;
        if (run_command("ffmpeg -hide_banner -loglevel error -nostdin -y " + std::string(k.args) + " " + path, &said) != 0)
            fuzz_fail("ffmpeg could not make %s: %s", k.name, said.c_str());
        seeds.push_back({k.name, fuzz_read_file(path)});
    }
    return seeds;
}
