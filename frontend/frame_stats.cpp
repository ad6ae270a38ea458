#include "frontend/frame_stats.h"

#include <algorithm>
#include <cstdio>

#include "frontend/audio_feed.h"
#include "frontend/frame_tail.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "platform/sdl_video.h"
#include "runtime/log.h"

FrameStats frame_stats;
double measured_fps = 0.0;
std::string window_title_text;

namespace {

constexpr u64 over_ns = 50000000;
constexpr s64 minute_ns = 60000000000;

void set_title() {
    char text[96];
    std::snprintf(text, sizeof text, "Corvanix %s - %.0f fps%s", "v1.0", measured_fps,
                  fast_forward ? " (fast-forward)" : "");
    if (window_title_text == text) return;
    window_title_text = text;
    if (window) sdl_set_window_title(window, text);
}

void window_complete(FrameStats& st, s64 now) {
    u64 images = presented_image_count();
    double seconds = double(now - st.window_start) / 1e9;
    measured_fps = seconds > 0.0 ? double(images - st.window_images) / seconds : 0.0;
    bool logging = log_enabled(log_host);
    if (logging)
        log_line(log_host, "frame times: min %.2f ms, max %.2f ms; audio: queue min %d, underruns %d, drops %d",
                 double(st.window_min) / 1e6, double(st.window_max) / 1e6, audio_queue_min, audio_underruns,
                 audio_drops);
    audio_queue_min = 0x40000000;
    st.window_min = ~u64(0);
    st.window_max = 0;
    set_title();
    if (logging)
        log_line(log_host, "frame %llu: %.1f Hz emulated, %.1f images/s", (unsigned long long)emulated_frame_count(),
                 seconds > 0.0 ? 60.0 / seconds : 0.0, measured_fps);

    st.minute_max = std::max(st.minute_max, st.since_window_max);
    st.minute_over_50ms += st.since_window_over_50ms;
    st.since_window_max = 0;
    st.since_window_over_50ms = 0;
    if (now - st.minute_start >= minute_ns) {
        double minute_seconds = double(now - st.minute_start) / 1e9;
        log_line(log_host, "performance: %.1f fps, slowest frame %.0f ms, %d frames over 50 ms (frame %llu)",
                 double(images - st.minute_images) / minute_seconds, double(st.minute_max) / 1e6,
                 int(st.minute_over_50ms), (unsigned long long)emulated_frame_count());
        st.minute_start = now;
        st.minute_images = images;
        st.minute_max = 0;
        st.minute_over_50ms = 0;
    }

    st.window_start = now;
    st.window_frames = 0;
    st.window_images = images;
}

}  // namespace

void frame_stats_step(s64 now) {
    FrameStats& st = frame_stats;
    if (!st.started) {
        st.started = true;
        st.window_start = st.minute_start = now;
        st.window_images = st.minute_images = presented_image_count();
    }
    if (st.previous_end != 0) {
        // A clock that went backwards counts as no time at all.
        u64 dt = now > st.previous_end ? u64(now - st.previous_end) : 0;
        st.window_min = std::min(st.window_min, dt);
        st.window_max = std::max(st.window_max, dt);
        st.since_window_max = std::max(st.since_window_max, dt);
        if (dt > over_ns) st.since_window_over_50ms++;
    }
    st.previous_end = now;
    if (++st.window_frames == 60) window_complete(st, now);
}
