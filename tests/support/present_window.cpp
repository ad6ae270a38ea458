#include "tests/support/present_window.h"

#include <cstdlib>

#include "platform/sdl_layer.h"
#include "platform/sdl_video.h"
#include "render/present.h"
#include "render/present_gl.h"
#include "render/vk_present.h"
#include "render/vk_window.h"

namespace {

SDL_Window* window = nullptr;
std::string reason;

}  // namespace

bool present_window_open(int width, int height, s32 kind) {
    present_window_close();
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (kind == renderer_vulkan && !display) {
        reason = "no display for a Vulkan window (the tests run under Xvfb)";
        return false;
    }
    if (!display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!sdl_start()) {
        reason = "SDL video cannot start: " + sdl_error();
        return false;
    }
    renderer_kind_set(kind);
    if (kind == renderer_vulkan) vk_window_system_use_sdl();
    else sdl_gl_request_core_33();
    const char* name = renderer_kind_name(kind);
    window = sdl_create_window("presentation test", width, height,
                               (kind == renderer_vulkan ? window_vulkan : window_opengl) | window_hidden);
    if (!window) {
        reason = std::string("no ") + name + " window: " + sdl_error();
        return false;
    }
    if (!present_init(window)) {
        reason = std::string("the ") + name + " presentation did not start: " + sdl_error();
        present_window_close();
        return false;
    }
    return true;
}

void present_window_close() {
    present_shutdown();
    if (window) sdl_destroy_window(window);
    window = nullptr;
    renderer_kind_set(renderer_opengl);
}

std::string present_window_unavailable_reason() { return reason; }

SDL_Window* present_window_handle() { return window; }

std::vector<u32> present_window_pixels(s32& width, s32& height) {
    std::vector<u32> pixels;
    if (renderer_kind() == renderer_vulkan) vk_present_read_window(pixels, width, height);
    else gl_present_read_window(pixels, width, height);
    for (u32& p : pixels) p &= 0xFFFFFF;
    return pixels;
}
