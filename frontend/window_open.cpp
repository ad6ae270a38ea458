#include "frontend/window_open.h"

#include <algorithm>

#include "frontend/crash_guard.h"
#include "frontend/frontend_state.h"
#include "render/aspect.h"
#include "render/present.h"
#include "render/renderer_kind.h"
#include "render/vk_window.h"
#include "runtime/settings.h"

void (*window_create_fault)() = nullptr;

WindowSize window_size_for(s32 aspect, int scale, const DisplayBounds* usable) {
    float ratio = aspect_mode_ratio(aspect);
    if (ratio == 0.0f) ratio = 1.3333334f;
    // A huge --scale must not overflow; SDL cannot make windows this tall anyway.
    s64 height = scale > 0 ? std::min<s64>(s64(scale) * 240, 16384) : 1080;
    if (usable) {
        s64 fit = std::min<s64>(usable->height - 40, s64(float(usable->width - 16) / ratio));
        if (height > fit) height = fit > 240 ? fit : 240;
    }
    return {int(float(height) * ratio + 0.5f), int(height)};
}

bool window_open(s32 kind, const WindowRequest& request) {
    renderer_kind_set(kind);
    if (kind == renderer_opengl) sdl_gl_request_core_33();
    else vk_window_system_use_sdl();
    sdl_window_activate_when_shown(!request.background);
    u32 flags = window_resizable | (kind == renderer_opengl ? window_opengl : window_vulkan);
    if (settings.fullscreen) flags |= window_fullscreen;
    SDL_Window* made = nullptr;
    bool survived = run_guarded([&] {
        if (window_create_fault) window_create_fault();
        made = sdl_create_window(request.title.c_str(), request.width, request.height, flags);
    });
    if (!survived) {
        opengl_window_crashed = 1;
        window = nullptr;
        return false;
    }
    if (!made) return false;
    window = made;
    if (!present_init(window)) {
        present_shutdown();
        sdl_destroy_window(window);
        window = nullptr;
        return false;
    }
    if (request.minimise) sdl_minimize_window(window);
    return true;
}
