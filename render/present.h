// The presentation back end's life for the window: the OpenGL context or the
// Vulkan device and swapchain of the current renderer kind.
#pragma once

struct SDL_Window;

// Creates the back end of the current kind for the window; false when it cannot.
bool present_init(SDL_Window* window);
// Destroys the back end; harmless when none exists.
void present_shutdown();
// Switches vertical sync on or off; true when the back end really does what was
// asked (drivers may refuse a swap interval).
bool present_set_vsync(bool on);
