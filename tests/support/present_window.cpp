#include "tests/support/present_window.h"

#include <cstdlib>

#include "frontend/sdl_layer.h"
#include "frontend/sdl_video.h"
#include "render/present.h"
#include "render/present_gl.h"
#include "render/renderer_kind.h"

namespace {

SDL_Window* window = nullptr;
std::string reason;

}  // namespace

bool present_window_open(int width, int height) {
    present_window_close();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!sdl_start()) {
        reason = "SDL video cannot start: " + sdl_error();
        return false;
    }
    renderer_kind_set(renderer_opengl);
    sdl_gl_request_core_33();
    window = sdl_create_window("presentation test", width, height, window_opengl | window_hidden);
    if (!window) {
        reason = "no OpenGL window: " + sdl_error();
        return false;
    }
    if (!present_init(window)) {
        reason = "the OpenGL presentation did not start: " + sdl_error();
        present_window_close();
        return false;
    }
    return true;
}

void present_window_close() {
    present_shutdown();
    if (window) sdl_destroy_window(window);
    window = nullptr;
}

std::string present_window_unavailable_reason() { return reason; }

std::vector<u32> present_window_pixels(s32& width, s32& height) {
    std::vector<u32> pixels;
    gl_present_read_window(pixels, width, height);
    for (u32& p : pixels) p &= 0xFFFFFF;
    return pixels;
}
