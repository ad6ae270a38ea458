#include "frontend/display_pacing.h"

#include "frontend/frontend_state.h"
#include "platform/sdl_video.h"
#include "render/present.h"
#include "runtime/log.h"

bool vsync_pacing_possible(bool rate_known, float hz) { return rate_known && hz > 58.5f && hz < 61.5f; }

void choose_frame_pacing() {
    DisplayMode mode;
    bool known = false;
    if (window && sdl_window_display_mode(window, mode) && mode.refresh_hz > 0.0f) {
        refresh_hz = mode.refresh_hz;
        known = true;
    }
    bool possible = vsync_pacing_possible(known, refresh_hz);
    // A driver may refuse the swap interval: then nothing but the clock paces.
    bool vsync = possible && present_set_vsync(true);
    if (!vsync) present_set_vsync(false);
    vsync_pacing = vsync;
    vsync_on = vsync;
    if (!known) log_line(log_host, "display refresh unknown: pacing by timer");
    else if (possible && !vsync)
        log_line(log_host, "display refresh %.2f Hz: pacing by timer (vertical sync refused)", refresh_hz);
    else log_line(log_host, "display refresh %.2f Hz: %s", refresh_hz, vsync ? "pacing by vsync" : "pacing by timer");
}
