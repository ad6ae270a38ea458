// Images of the Vulkan context: creation and destruction, layout
// transitions, the registry by number, and dynamic rendering into them.
#pragma once
#include <volk.h>

#include "runtime/types.h"

// A plain record owned by whoever holds it; the context never frees it.
struct VulkanImage {
    VkImage image = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;  // none for swapchain images, which are only borrowed
    u32 format = VK_FORMAT_UNDEFINED;
    s32 width = 0, height = 0;
    u32 samples = 1;
    u32 layout = VK_IMAGE_LAYOUT_UNDEFINED;  // what the last recorded transition left
    u32 id = 0;                              // registry id, 0 = not registered
};

// D16_UNORM and D32_SFLOAT.
bool vk_is_depth_format(u32 format);

// Makes a 2-D image in device-local memory with a view over its mip levels;
// false (the record reset, nothing logged) when the size passes the device's
// limit or the image or its memory cannot be made.
bool vk_image_create(VulkanImage& image, s32 width, s32 height, u32 format, VkImageUsageFlags usage, u32 samples,
                     u32 mip_levels);
// Waits for the GPU, drops the image's cached descriptor sets and registry
// entry (and the rendering open on it), destroys it and resets the record.
void vk_image_destroy(VulkanImage& image);
// Records a full barrier from the record's layout to `layout` (always, even
// when the layout stays) and keeps the new layout. Open rendering must be
// ended first.
void vk_image_barrier(VulkanImage& image, VkImageLayout layout);

// Gives the record the next id (from 1) if it has none and enters it in the
// registry; returns the id.
u32 vk_image_register(VulkanImage& image);
// The registered record, or null.
VulkanImage* vk_image_by_id(u32 id);

// Opens dynamic rendering on the colour image (and depth image, or null) with
// their contents loaded and stored; nothing when it is open on that pair.
void vk_begin_rendering(VulkanImage& colour, VulkanImage* depth);
// Ends open rendering. Every copy, whole-image clear or barrier outside
// rendering comes after this.
void vk_end_rendering();
