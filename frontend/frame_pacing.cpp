#include "frontend/frame_pacing.h"

#include <algorithm>
#include <cmath>

#include "frontend/frame_queue.h"
#include "frontend/frame_tail.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "platform/sdl_clock.h"
#include "render/present.h"

namespace {

// Ceiling of a / b for b > 0 and any a.
s64 ceil_div(s64 a, s64 b) { return a > 0 ? (a + b - 1) / b : -((-a) / b); }

}  // namespace

PaceWait pace_wait(s64 target, s64 now) {
    if (now < target) return {target, target - now};
    if (now - target >= pacing_reset_ns) return {now, 0};
    return {target, 0};
}

s64 refresh_period_ns(float refresh_hz) {
    double hz = std::max(1.0, double(refresh_hz));
    return std::max<s64>(1, s64(1e9 / hz));
}

s32 interp_rate_for(s32 fps_setting, bool fast_forward, bool vsync_pacing, bool hw_renderer, bool sim60,
                    bool replay_available, float refresh_hz) {
    if (fps_setting < 61 || fast_forward || vsync_pacing || !hw_renderer || !sim60 || !replay_available) return 0;
    s64 r = std::llround(std::clamp(double(refresh_hz), 0.0, 1e6));
    r = std::min<s64>(r, fps_setting);
    return r >= 61 ? s32(r) : 0;
}

s64 queued_frame_due(s64 pacing_target, s64 worst_late, s64 now) {
    s64 due = std::min(pacing_target + frame_period_ns, pacing_target + worst_late + 2000000);
    return std::max(due, now);
}

size_t interp_entry(const std::vector<QueuedFrame>& queue, s64 target) {
    for (size_t i = 0; i < queue.size(); i++)
        if (queue[i].due_ns >= target) return i;
    return queue.size() - 1;
}

float interp_t(const std::vector<QueuedFrame>& queue, size_t i, s64 target) {
    s64 interval = i > 0 ? queue[i].due_ns - queue[i - 1].due_ns : frame_period_ns;
    if (interval <= 0) return 1.0f;
    double t = 1.0 - double(queue[i].due_ns - target) / double(interval);
    return float(std::clamp(t, 0.0, 1.5));
}

s64 interp_slot_catch_up(s64 slot, s64 now, s64 period) {
    if (now <= slot) return slot;
    return slot + period * ceil_div(now - slot, period);
}

InterpTiming interp_after_present(InterpTiming timing, s64 slot, s64 now, s32 rate, s64 period) {
    s64 step = rate > 0 ? 1000000000 / rate : 0;
    bool late = now > slot + period / 2;
    timing.lead_ns = late ? std::min(period * 3 / 4, timing.lead_ns + 1000000)
                          : std::max<s64>(timing.lead_ns - 20000, 1500000);
    s64 base = late ? slot + period : now;
    timing.clock_ns += step;
    if (timing.clock_ns + period < base || timing.clock_ns > base + 2 * period) timing.clock_ns = base + step;
    s64 k = std::max<s64>(1, ceil_div(timing.clock_ns - base - period / 2, period));
    timing.slot_ns = base + k * period;
    return timing;
}

void frontend_pace_frame() {
    bool wanted = !fast_forward;
    if (wanted != bool(vsync_on)) {
        present_set_vsync(wanted);
        vsync_on = wanted;
    }
    if (fast_forward || vsync_pacing) {
        pacing_target_ns = clock_ns();
        return;
    }
    pacing_target_ns += frame_period_ns;
    // Interpolated images due before the frame's end are presented on the way.
    while (interp_rate != 0 && !frame_queue.empty()) {
        s64 wake = interp_slot_ns - present_lead_ns;
        s64 now = clock_ns();
        if (wake >= pacing_target_ns || now >= pacing_target_ns) break;
        if (wake > now) sdl_delay_ns(u64(wake - now));
        // A present that neither showed an image nor moved the slot on would
        // be tried again at once: leave the rest to the sleep below.
        if (!present_interpolated()) break;
    }
    PaceWait w = pace_wait(pacing_target_ns, clock_ns());
    pacing_target_ns = w.target;
    if (w.sleep_ns > 0) sdl_delay_ns(u64(w.sleep_ns));
}
