// A window of a chosen size in pixels with the real OpenGL presentation
// running in it (Xvfb, or SDL's offscreen video driver when there is no
// display); for the presentation's tests and benchmarks.
#pragma once
#include <string>
#include <vector>

#include "runtime/types.h"

// Opens the window and starts the presentation (closing an earlier one);
// false, with the reason kept, when either cannot be done here.
bool present_window_open(int width, int height);
// Stops the presentation and closes the window.
void present_window_close();
std::string present_window_unavailable_reason();

// The window's picture as it is now, rows top first, 0x00RRGGBB.
std::vector<u32> present_window_pixels(s32& width, s32& height);
