#include "frontend/renderer_choice.h"

#include "frontend/frontend_state.h"
#include "frontend/launch_options.h"
#include "frontend/restart.h"
#include "frontend/settings_file.h"
#include "frontend/toast.h"
#include "render/renderer_kind.h"
#include "runtime/log.h"
#include "runtime/settings.h"

namespace {

[[noreturn]] void no_graphics() { fatal_error("Could not start the graphics: this needs OpenGL 3.3 or Vulkan 1.3."); }

}  // namespace

s32 first_renderer_choice(s32 override, bool settings_were_read, u8 renderer_setting) {
    if (override == 1) return renderer_vulkan;
    if (override < 0 && (!settings_were_read || renderer_setting == 1)) return renderer_vulkan;
    return renderer_opengl;
}

void open_window_with_fallbacks(const WindowRequest& request, bool settings_were_read) {
    if (first_renderer_choice(renderer_override, settings_were_read, settings.renderer) == renderer_vulkan) {
        graphics_started = window_open(renderer_vulkan, request);
        if (graphics_started) return;
        log_line(log_host, "Vulkan did not start; using OpenGL");
        show_toast("Vulkan unavailable - using OpenGL");
        graphics_started = window_open(renderer_opengl, request);
        if (!graphics_started) no_graphics();
        return;
    }
    graphics_started = window_open(renderer_opengl, request);
    // A restarted program that crashes again is not restarted a second time (the
    // settings file may not have kept the switch): it falls back in place.
    if (opengl_window_crashed && renderer_override != 0 && !process_was_restarted()) {
        log_line(log_host, "the OpenGL driver crashed while opening the window: switching to Vulkan and restarting");
        settings.renderer = 1;
        settings_write();
        restart_process();
    }
    if (graphics_started) return;
    log_line(log_host, "OpenGL did not start; using Vulkan");
    graphics_started = window_open(renderer_vulkan, request);
    if (!graphics_started) no_graphics();
    show_toast("OpenGL unavailable - using Vulkan");
}
