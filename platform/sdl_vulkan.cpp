#include "platform/sdl_vulkan.h"

#include <SDL.h>
#include <SDL_vulkan.h>


std::vector<const char*> sdl_vulkan_instance_extensions(SDL_Window* window) {
    unsigned count = 0;
    if (!SDL_Vulkan_GetInstanceExtensions(window, &count, nullptr)) return {};
    std::vector<const char*> names(count);
    if (!SDL_Vulkan_GetInstanceExtensions(window, &count, names.data())) return {};
    names.resize(count);
    return names;
}

bool sdl_vulkan_create_surface(SDL_Window* window, VkInstance instance, VkSurfaceKHR& surface) {
    return SDL_Vulkan_CreateSurface(window, instance, &surface) == SDL_TRUE;
}

void sdl_vulkan_drawable_size(SDL_Window* window, int& w, int& h) { SDL_Vulkan_GetDrawableSize(window, &w, &h); }
