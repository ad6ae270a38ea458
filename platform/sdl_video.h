// Displays, windows and OpenGL contexts through the SDL2 layer.
#pragma once
#include "runtime/types.h"

struct SDL_Window;

struct DisplayMode {
    int width = 0;
    int height = 0;
    float refresh_hz = 0.0f;  // 0 when the display does not say
};

struct DisplayBounds {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The primary display's desktop mode and its usable area (without panels).
bool sdl_desktop_mode(DisplayMode& mode);
bool sdl_usable_bounds(DisplayBounds& bounds);
// The current mode of the display that shows the window.
bool sdl_window_display_mode(SDL_Window* window, DisplayMode& mode);

enum WindowFlags : u32 {
    window_opengl = 1,
    window_vulkan = 2,
    window_resizable = 4,
    window_fullscreen = 8,  // borderless, at the desktop's size
    window_hidden = 16,     // never shown (tools that draw off screen)
};

// Asks the next OpenGL window for a double-buffered 3.3 core context.
void sdl_gl_request_core_33();
// Whether the next window is shown without taking the focus.
void sdl_window_activate_when_shown(bool activate);
// A centred window of w x h window units; null when it cannot be made.
SDL_Window* sdl_create_window(const char* title, int w, int h, u32 flags);
void sdl_destroy_window(SDL_Window* window);
void sdl_minimize_window(SDL_Window* window);
void sdl_set_fullscreen(SDL_Window* window, bool on);
void sdl_set_window_title(SDL_Window* window, const char* title);
void sdl_window_size(SDL_Window* window, int& w, int& h);
void sdl_window_size_in_pixels(SDL_Window* window, int& w, int& h);

// OpenGL contexts: a null context means failure.
void* sdl_gl_create_context(SDL_Window* window);
void sdl_gl_delete_context(void* context);
bool sdl_gl_make_current(SDL_Window* window, void* context);
// True only when the driver really took the interval (0 off, 1 vertical sync).
bool sdl_gl_set_swap_interval(int interval);
void sdl_gl_swap(SDL_Window* window);
void* sdl_gl_proc_address(const char* name);
// The calling thread's current OpenGL context; null when there is none.
void* sdl_gl_current_context();
