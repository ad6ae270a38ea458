// Stand-in presentation until the renderers land: for OpenGL it makes the real
// 3.3 core context, so that a window opens and vertical sync can be asked for;
// Vulkan presentation does not exist yet, so a Vulkan start fails unless a test
// lets it pass.
#include "render/present.h"
#include "render/present_standin.h"
#include "render/renderer_kind.h"
#include "frontend/sdl_video.h"

PresentStandin present_standin;

bool present_init(SDL_Window* window) {
    s32 kind = renderer_kind();
    present_standin.init_kinds.push_back(kind);
    if (kind == renderer_vulkan) return present_standin.vulkan_starts;
    if (present_standin.refuse_opengl) return false;
    void* context = sdl_gl_create_context(window);
    if (!context) return false;
    present_standin.window = window;
    present_standin.gl_context = context;
    return true;
}

void present_shutdown() {
    present_standin.shutdowns++;
    if (present_standin.gl_context) sdl_gl_delete_context(present_standin.gl_context);
    present_standin.gl_context = nullptr;
    present_standin.window = nullptr;
}

bool present_set_vsync(bool on) {
    present_standin.vsync_requested = on;
    if (!present_standin.gl_context) return false;
    return sdl_gl_set_swap_interval(on ? 1 : 0);
}
