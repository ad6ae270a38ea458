// Stand-in frame tail until the real one lands: no pacing, no event pump; it
// only counts frames and images so the rest of the machine can be driven by tests.
#include "frontend/frontend.h"
#include "frontend/frontend_standin.h"

std::atomic<u64> emulated_frames{0};
std::atomic<u64> presented_images{0};
std::atomic<u8> modal_screen_open{0};
FrontendStandin frontend_standin;

void frontend_end_frame(const GpuDisplayInfo& info) {
    frontend_standin.frames.push_back(info);
    emulated_frames.fetch_add(1, std::memory_order_relaxed);
}

void frontend_pace_frame() {}
void frontend_poll_events() {}
void frontend_present_pending() {}
bool frontend_quit_requested() { return frontend_standin.quit; }
