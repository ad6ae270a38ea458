#include "app/watchdog_thread.h"

#include <chrono>
#include <thread>

#include "frontend/frontend.h"

namespace {

constexpr int freeze_limit = 8;
constexpr int stall_limit = 15;
constexpr int snapshot_wait_ms = 2000;

[[noreturn]] void watchdog_thread() {
    WatchdogState state;
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        u64 frames = emulated_frame_count();
        WatchdogVerdict verdict = watchdog_tick(state, frames, presented_image_count(),
                                                modal_screen_open.load(std::memory_order_relaxed) != 0,
                                                current_context() != nullptr);
        if (verdict == WatchdogVerdict::freeze)
            watchdog_report(stderr, "FREEZE: no frame for 8 s", frames, false, watchdog_snapshot(snapshot_wait_ms));
        else if (verdict == WatchdogVerdict::stall)
            watchdog_report(stderr, "STALL: frames run but no new image for 15 s", frames, true,
                            watchdog_snapshot(snapshot_wait_ms));
    }
}

}  // namespace

WatchdogVerdict watchdog_tick(WatchdogState& s, u64 frames, u64 images, bool modal_open, bool context_published) {
    s.freeze_seconds++;
    s.stall_seconds++;
    if (modal_open) s.freeze_seconds = s.stall_seconds = 0;
    if (frames != s.previous_frames) s.freeze_seconds = 0;
    else s.stall_seconds = 0;
    if (images != s.previous_images) s.stall_seconds = 0;
    s.previous_frames = frames;
    s.previous_images = images;
    if (!context_published) return WatchdogVerdict::none;
    if (s.freeze_seconds == freeze_limit) return WatchdogVerdict::freeze;
    if (s.stall_seconds == stall_limit) return WatchdogVerdict::stall;
    return WatchdogVerdict::none;
}

void watchdog_start() { std::thread(watchdog_thread).detach(); }
