// The front end's start and shut-down.
#include <cstdlib>
#include <cstring>

#include "frontend/audio_feed.h"
#include "frontend/display_pacing.h"
#include "frontend/first_boot.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/renderer_choice.h"
#include "frontend/settings_apply.h"
#include "frontend/settings_file.h"
#include "frontend/system_report.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_layer.h"
#include "render/gpu_renderer.h"
#include "render/hw_renderer.h"
#include "render/present.h"
#include "render/renderer_kind.h"
#include "runtime/log.h"
#include "runtime/settings.h"

namespace {

WindowRequest window_request(const char* title, int scale) {
    WindowRequest request;
    request.title = title;
    DisplayBounds usable;
    bool have_bounds = sdl_usable_bounds(usable);
    WindowSize size = window_size_for(settings.gfx_aspect, scale, have_bounds ? &usable : nullptr);
    request.width = size.width;
    request.height = size.height;
    DisplayMode desktop;
    if (sdl_desktop_mode(desktop))
        log_line(log_host, "desktop %dx%d; window %dx%d%s", desktop.width, desktop.height, size.width, size.height,
                 settings.fullscreen ? " (fullscreen)" : "");
    const char* background = std::getenv("VELD_BACKGROUND");
    request.background = background != nullptr;
    request.minimise = background && std::strcmp(background, "min") == 0;
    return request;
}

// A machine without sound still plays: the game runs silent.
void open_audio() {
    if (!sdl_start_audio()) {
        log_line(log_host, "no audio device: %s", sdl_error().c_str());
        return;
    }
    audio_stream = sdl_audio_open(44100);
    if (!audio_stream) {
        log_line(log_host, "no audio device: %s", sdl_error().c_str());
        return;
    }
    // Playback starts with the queue at the feed's target, not at every first frame.
    sdl_audio_set_start_level(audio_stream, size_t(audio_target_frames));
    sdl_audio_resume(audio_stream);
}

}  // namespace

bool frontend_start(const char* title, int scale) {
    if (!sdl_start()) {
        log_line(log_host, "SDL_Init failed: %s", sdl_error().c_str());
        return false;
    }
    if (sdl_add_gamepad_mappings("gamecontrollerdb.txt") > 0)
        log_line(log_host, "loaded extra controller mappings from gamecontrollerdb.txt");
    bool settings_were_read = settings_read();
    log_report_header();
    log_settings_echo();

    WindowRequest request = window_request(title, scale);
    open_window_with_fallbacks(request, settings_were_read);
    log_line(log_host, "renderer: %s", renderer_kind_name(renderer_kind()));

    choose_frame_pacing();
    if (!settings_were_read) first_boot_settings(display_probe_read());
    settings_apply();
    open_audio();
    pacing_target_ns = s64(sdl_ticks_ns());
    return true;
}

void frontend_shutdown() {
    if (audio_stream) sdl_audio_close(audio_stream);
    audio_stream = nullptr;
    // The hardware renderer lives in the window's graphics context: VRAM comes
    // back into the software copy before the context goes.
    if (hw_renderer_active()) gpu_set_renderer(0, hwr_msaa_request());
    present_shutdown();
    if (window) sdl_destroy_window(window);
    window = nullptr;
    graphics_started = 0;
    sdl_stop();
}

void frontend_set_turbo(bool on) { turbo = on; }
