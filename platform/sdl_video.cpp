#include "platform/sdl_video.h"

#include <SDL.h>

bool sdl_desktop_mode(DisplayMode& mode) {
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
    mode = {m.w, m.h, float(m.refresh_rate)};
    return true;
}

bool sdl_usable_bounds(DisplayBounds& bounds) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return false;
    bounds = {r.x, r.y, r.w, r.h};
    return true;
}

bool sdl_window_display_mode(SDL_Window* window, DisplayMode& mode) {
    int index = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode m{};
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &m) != 0) return false;
    mode = {m.w, m.h, float(m.refresh_rate)};
    return true;
}

void sdl_gl_request_core_33() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void sdl_window_activate_when_shown(bool activate) {
    SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, activate ? "0" : "1");
}

SDL_Window* sdl_create_window(const char* title, int w, int h, u32 flags) {
    Uint32 f = 0;
    if (flags & window_opengl) f |= SDL_WINDOW_OPENGL;
    if (flags & window_vulkan) f |= SDL_WINDOW_VULKAN;
    if (flags & window_resizable) f |= SDL_WINDOW_RESIZABLE;
    if (flags & window_fullscreen) f |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (flags & window_hidden) f |= SDL_WINDOW_HIDDEN;
    return SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, f);
}

void sdl_destroy_window(SDL_Window* window) { SDL_DestroyWindow(window); }
void sdl_minimize_window(SDL_Window* window) { SDL_MinimizeWindow(window); }

void sdl_set_fullscreen(SDL_Window* window, bool on) {
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void sdl_set_window_title(SDL_Window* window, const char* title) { SDL_SetWindowTitle(window, title); }
void sdl_window_size(SDL_Window* window, int& w, int& h) { SDL_GetWindowSize(window, &w, &h); }
void sdl_window_size_in_pixels(SDL_Window* window, int& w, int& h) { SDL_GetWindowSizeInPixels(window, &w, &h); }

void* sdl_gl_create_context(SDL_Window* window) { return SDL_GL_CreateContext(window); }
void sdl_gl_delete_context(void* context) { SDL_GL_DeleteContext(context); }
bool sdl_gl_make_current(SDL_Window* window, void* context) { return SDL_GL_MakeCurrent(window, context) == 0; }
bool sdl_gl_set_swap_interval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }
void sdl_gl_swap(SDL_Window* window) { SDL_GL_SwapWindow(window); }
void* sdl_gl_proc_address(const char* name) { return SDL_GL_GetProcAddress(name); }
void* sdl_gl_current_context() { return SDL_GL_GetCurrentContext(); }
