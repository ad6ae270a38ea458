#include "tests/support/gl_context.h"

#include <cstdlib>

#include "platform/sdl_layer.h"
#include "platform/sdl_video.h"

namespace {

SDL_Window* window = nullptr;
void* context = nullptr;
std::string reason;

void use_offscreen_video_without_a_display() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

}  // namespace

bool gl_context_open() {
    if (context) return sdl_gl_make_current(window, context);
    use_offscreen_video_without_a_display();
    if (!sdl_start()) {
        reason = "SDL video cannot start: " + sdl_error();
        return false;
    }
    sdl_gl_request_core_33();
    window = sdl_create_window("test", 64, 64, window_opengl | window_hidden);
    if (!window) {
        reason = "no OpenGL window: " + sdl_error();
        sdl_stop();
        return false;
    }
    context = sdl_gl_create_context(window);
    if (!context) {
        reason = "no OpenGL 3.3 core context: " + sdl_error();
        sdl_destroy_window(window);
        window = nullptr;
        sdl_stop();
        return false;
    }
    return true;
}

void gl_context_close() {
    if (context) sdl_gl_delete_context(context);
    if (window) sdl_destroy_window(window);
    if (context || window) sdl_stop();
    context = nullptr;
    window = nullptr;
}

bool gl_context_available() {
    static const bool available = [] {
        const bool ok = gl_context_open();
        gl_context_close();
        return ok;
    }();
    return available;
}

std::string gl_context_unavailable_reason() { return reason; }
