// The Vulkan presentation's objects.
#pragma once
#include <volk.h>

#include <vector>

#include "render/present_rect.h"
#include "render/vk_image.h"

struct SDL_Window;

struct VkPresent {
    VkShaderModule quad = VK_NULL_HANDLE, scaler_module = VK_NULL_HANDLE, crt_module = VK_NULL_HANDLE,
                   fxaa_module = VK_NULL_HANDLE, copy_module = VK_NULL_HANDLE;
    VkPipelineLayout picture_layout = VK_NULL_HANDLE;  // 40 bytes of push constants, one set
    VkPipelineLayout fxaa_layout = VK_NULL_HANDLE;     // 8 bytes, one set
    VkPipeline scaler = VK_NULL_HANDLE, crt = VK_NULL_HANDLE, fxaa = VK_NULL_HANDLE, copy = VK_NULL_HANDLE;
    VkPipeline intermediate_scaler = VK_NULL_HANDLE;  // the scaler drawing into the FXAA intermediate
    u32 pipeline_format = VK_FORMAT_UNDEFINED;        // what the pipelines were made for
    VkSemaphore acquired_semaphores[2] = {};          // by frame slot

    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    VkSurfaceFormatKHR format{};
    VkPresentModeKHR present_mode = VK_PRESENT_MODE_FIFO_KHR;
    std::vector<VulkanImage> images;      // borrowed from the swapchain, with views of their own
    std::vector<VkSemaphore> rendered;    // per swapchain image
    bool acquired = false;
    u32 index = 0;                        // of the acquired image
    bool drawn = false;  // something was drawn into the acquired image since it was last cleared
    bool recreate = false;
    bool vsync = true;

    VulkanImage frame;                     // pictures uploaded from the CPU (registered)
    s32 failed_width = 0, failed_height = 0;  // the last frame size that could not be made
    VulkanImage fxaa_image;                // the scaler's output when FXAA follows
    VulkanImage overlay;
    std::vector<u8> overlay_bands;  // per band of the overlay surface: the image holds something there
    VulkanImage slots[2];
};
extern VkPresent vkp;

// The present modes the surface offers.
std::vector<VkPresentModeKHR> vk_present_modes();
// Makes the swapchain for the window's size; false while it cannot be made.
bool vk_swapchain_create();
void vk_swapchain_destroy();
// The four presentation pipelines for the swapchain's format.
void vk_present_make_pipelines(u32 format);
void vk_present_destroy_pipelines();
// Clears the frame's image to opaque black unless nothing was drawn into it
// since it was last cleared.
void vk_present_clear(VulkanImage& image);
// Draws four vertices with the pipeline and the image's descriptor set into
// the rendering open now; nothing when either is missing.
void vk_present_quad(VkPipeline pipeline, VkPipelineLayout layout, const VulkanImage& image, const void* push,
                     u32 push_bytes);
// Sets the viewport (y from the top) and the scissor of its pixels within the
// output.
void vk_present_viewport(s32 x, s32 y, s32 w, s32 h, s32 out_width, s32 out_height);
// The viewport of a rectangle in output pixels in the whole pixels the OpenGL
// presentation takes for it (each value truncated, y counted from the bottom),
// so that both presentations cover the same pixels.
void vk_present_viewport(const PictureRect& r, s32 out_width, s32 out_height);
