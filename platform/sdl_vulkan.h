// Vulkan instance extensions and window surfaces through the SDL2 layer. The
// Vulkan entry points themselves come from volk.
#pragma once
#include <volk.h>

#include <vector>

struct SDL_Window;

// The instance extensions a surface for this Vulkan window needs; empty on failure.
std::vector<const char*> sdl_vulkan_instance_extensions(SDL_Window* window);
bool sdl_vulkan_create_surface(SDL_Window* window, VkInstance instance, VkSurfaceKHR& surface);
void sdl_vulkan_drawable_size(SDL_Window* window, int& w, int& h);
