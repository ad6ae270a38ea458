// A window of a chosen size in pixels with a real presentation running in
// it, OpenGL (Xvfb, or SDL's offscreen video driver when there is no display)
// or Vulkan (Xvfb only); for the presentation's tests and benchmarks.
#pragma once
#include <string>
#include <vector>

#include "render/renderer_kind.h"
#include "runtime/types.h"

// Opens the window and starts the presentation of the kind (closing an
// earlier one); false, with the reason kept, when either cannot be done here.
bool present_window_open(int width, int height, s32 kind = renderer_opengl);
// Stops the presentation and closes the window.
void present_window_close();
std::string present_window_unavailable_reason();
// The open window, for tests that change it.
struct SDL_Window* present_window_handle();

// The window's picture as it is now, rows top first, 0x00RRGGBB.
std::vector<u32> present_window_pixels(s32& width, s32& height);
