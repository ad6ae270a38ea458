#include "render/vk_window.h"

#include "platform/sdl_layer.h"
#include "platform/sdl_vulkan.h"

void vk_window_system_use_sdl() {
    vk_window_system.instance_extensions = sdl_vulkan_instance_extensions;
    vk_window_system.create_surface = sdl_vulkan_create_surface;
    vk_window_system.size_in_pixels = sdl_vulkan_drawable_size;
    vk_window_system.error = sdl_error;
}
