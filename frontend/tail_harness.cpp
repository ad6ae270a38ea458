#include "frontend/tail_harness.h"

#include <cmath>
#include <vector>

#include "frontend/audio_feed.h"
#include "frontend/frame_pacing.h"
#include "frontend/frontend.h"

namespace {

constexpr int bar_count = 8;
// White, yellow, cyan, green, magenta, red, blue, black as 0xRRGGBB.
constexpr u32 bars[bar_count] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
constexpr s32 width = 320;
constexpr s32 height = 240;
constexpr u32 line24 = 256;
constexpr double sample_rate = 44100.0;
constexpr double frames_per_second = 1e9 / double(frame_period_ns);

const u16* harness_vram() {
    static const std::vector<u16> vram = [] {
        std::vector<u16> v(1024 * 512, 0);
        for (s32 y = 0; y < height; y++) {
            u16* line15 = &v[size_t(y) * 1024];
            u8* line = reinterpret_cast<u8*>(&v[size_t(line24 + y) * 1024]);
            for (s32 x = 0; x < width; x++) {
                u32 c = bars[x * bar_count / width];
                u32 r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
                line15[x] = u16((r >> 3) | (g >> 3) << 5 | (b >> 3) << 10);
                line[3 * x] = u8(r);
                line[3 * x + 1] = u8(g);
                line[3 * x + 2] = u8(b);
            }
        }
        return v;
    }();
    return vram.data();
}

}  // namespace

GpuDisplayInfo tail_harness_display(bool colour24) {
    return GpuDisplayInfo{harness_vram(), 0, colour24 ? line24 : 0, width, height, u8(colour24), 1};
}

u64 tail_harness_run(const TailHarnessOptions& options) {
    GpuDisplayInfo display = tail_harness_display(options.colour24);
    std::vector<s16> samples;
    double owed = 0.0;  // sample frames due but not yet made
    double phase = 0.0;
    double step = 2.0 * M_PI * options.tone_hz / sample_rate;
    u64 run = 0;
    while (options.frames == 0 || run < options.frames) {
        owed += sample_rate / frames_per_second;
        u32 count = u32(owed);
        owed -= count;
        samples.resize(size_t(count) * 2);
        for (u32 i = 0; i < count; i++) {
            s16 v = s16(std::lround(options.amplitude * std::sin(phase)));
            samples[2 * i] = samples[2 * i + 1] = v;
            phase = std::fmod(phase + step, 2.0 * M_PI);
        }
        audio_feed(samples.data(), count);
        // A new image every frame, as from a game that flips its display each frame.
        gpu_image_counter++;
        frontend_end_frame(display);
        frontend_pace_frame();
        frontend_poll_events();
        run++;
        if (options.after_frame) options.after_frame(run);
        if (frontend_quit_requested()) break;
    }
    return run;
}
