#include "frontend/frame_queue.h"

#include <algorithm>

#include "frontend/frame_tail.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/ui/overlay.h"
#include "platform/sdl_clock.h"
#include "render/frame_recording.h"
#include "render/hw_renderer.h"
#include "render/hwr_backend.h"
#include "render/present_frame.h"
#include "render/vertex_cache.h"
#include "runtime/settings.h"
#include "runtime/sim60_switches.h"

s32 interp_rate = 0;
s64 interp_clock_ns = 0;
s64 interp_slot_ns = 0;
s64 present_lead_ns = 3000000;
std::vector<QueuedFrame> frame_queue;
std::array<s64, 600> late_ring{};
u32 late_ring_next = 0;
u8 interpolation_active = 0;

namespace {

s32 clamp_size(s32 v, s32 limit) { return v < 2 ? 1 : std::min(v, limit); }

}  // namespace

bool frame_queue_step(const GpuDisplayInfo& display) {
    s32 r = interp_rate_for(settings.gfx_fps, fast_forward, vsync_pacing, hw_renderer_active(), sim60_active != 0,
                            hwr_interpolation_available(), refresh_hz);
    s32 w = clamp_size(display.width, 1024);
    s32 h = clamp_size(display.height, 512);
    s32 slot = hwr_frame_capture(s32(display.x), s32(display.y), w, h);
    hwr_set_recording(r > 0);
    interpolation_active = r > 0;
    vertex_cache_enabled = interpolation_active;

    if (r > 0 && slot == -2 && !frame_queue.empty()) return true;
    if (r > 0 && slot >= 0 && display.enabled && !display.colour24) {
        // One clock reading for the whole step.
        s64 now = clock_ns();
        s64 period = refresh_period_ns(refresh_hz);
        if (r != interp_rate || frame_queue.empty()) interp_slot_ns = interp_clock_ns = now + present_lead_ns + period / 2;
        interp_rate = r;
        s64 late = now >= pacing_target_ns ? now - pacing_target_ns : 0;
        late_ring[late_ring_next] = late;
        late_ring_next = (late_ring_next + 1) % late_ring.size();
        s64 worst = *std::max_element(late_ring.begin(), late_ring.end());
        frame_queue.push_back({slot, queued_frame_due(pacing_target_ns, worst, now), h});
        if (frame_queue.size() >= 4) frame_queue.erase(frame_queue.begin());
        present_interpolated();
        return true;
    }
    frame_queue.clear();
    interp_rate = 0;
    return false;
}

bool present_interpolated() {
    if (interp_rate == 0 || frame_queue.empty()) return false;
    s64 now = clock_ns();
    s64 period = refresh_period_ns(refresh_hz);
    s64 slot_before = interp_slot_ns;
    if (now < slot_before - present_lead_ns) return false;
    s64 s = interp_slot_catch_up(slot_before, now, period);
    interp_slot_ns = s;
    s64 target = s - frame_period_ns;
    size_t i = interp_entry(frame_queue, target);
    QueuedFrame entry = frame_queue[i];
    float t = interp_t(frame_queue, i, target);
    s32 w = 0, h = 0;
    u32 image = hwr_backend_interpolate(entry.slot, t, w, h);
    // The entry before the chosen one stays as the start of the next interval.
    if (i >= 2) frame_queue.erase(frame_queue.begin(), frame_queue.begin() + ptrdiff_t(i - 1));
    if (image == 0) return s != slot_before;
    present_frame(image, w, h, 0, 0, w, h, entry.lines, current_present_options());
    presented_images.fetch_add(1, std::memory_order_relaxed);
    frontend_overlay_frame(true);
    InterpTiming timing = interp_after_present({present_lead_ns, interp_clock_ns, interp_slot_ns}, s, clock_ns(),
                                               interp_rate, period);
    present_lead_ns = timing.lead_ns;
    interp_clock_ns = timing.clock_ns;
    interp_slot_ns = timing.slot_ns;
    return true;
}

void frontend_present_pending() {
    if (interp_rate != 0) present_interpolated();
}
