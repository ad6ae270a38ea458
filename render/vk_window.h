// What the Vulkan context needs of the window system: the instance extensions
// a window's surface asks for, the surface itself and the window's size in
// pixels. The layer that owns the windows fills the table in before a Vulkan
// presentation starts; while it is empty Vulkan cannot start.
#pragma once
#include <volk.h>

#include <string>
#include <vector>

struct SDL_Window;

struct VulkanWindowSystem {
    // Empty on failure.
    std::vector<const char*> (*instance_extensions)(SDL_Window* window) = nullptr;
    bool (*create_surface)(SDL_Window* window, VkInstance instance, VkSurfaceKHR& surface) = nullptr;
    void (*size_in_pixels)(SDL_Window* window, int& width, int& height) = nullptr;
    // The window system's last error text.
    std::string (*error)() = nullptr;
};
extern VulkanWindowSystem vk_window_system;

// Fills the table with the SDL layer's functions.
void vk_window_system_use_sdl();
