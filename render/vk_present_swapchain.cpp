// The Vulkan presentation's swapchain: made for the window's size, re-made
// lazily at the next acquire after a vsync change, an out-of-date or
// suboptimal present or a size change seen at the present; the frame's image
// acquired on the first drawing and presented at the end.
#include <algorithm>

#include "render/present_rect.h"
#include "render/shaders.h"
#include "render/vk_context.h"
#include "render/vk_pipeline.h"
#include "render/vk_present.h"
#include "render/vk_present_state.h"
#include "render/vk_swapchain_choice.h"
#include "render/vk_window.h"

namespace {

void window_pixels(int& width, int& height) {
    width = height = 0;
    if (vk_window_system.size_in_pixels && present_window) vk_window_system.size_in_pixels(present_window, width, height);
}

template <typename T, typename F>
std::vector<T> query(F f) {
    u32 count = 0;
    f(&count, nullptr);
    std::vector<T> list(count);
    if (count) f(&count, list.data());
    list.resize(count);
    return list;
}

VkPipeline make(VkShaderModule fragment, VkPipelineLayout layout, u32 format, u32 blend) {
    PipelineDesc d;
    d.vertex = vkp.quad;
    d.fragment = fragment;
    d.layout = layout;
    d.colour_format = format;
    d.blend = blend;
    return vk_graphics_pipeline(d);
}

}  // namespace

void vk_present_destroy_pipelines() {
    for (VkPipeline* p : {&vkp.scaler, &vkp.crt, &vkp.fxaa, &vkp.copy, &vkp.intermediate_scaler}) {
        if (*p) vkDestroyPipeline(vkc.device, *p, nullptr);
        *p = VK_NULL_HANDLE;
    }
    vkp.pipeline_format = VK_FORMAT_UNDEFINED;
}

void vk_present_make_pipelines(u32 format) {
    vk_present_destroy_pipelines();
    vkp.scaler = make(vkp.scaler_module, vkp.picture_layout, format, 0);
    vkp.crt = make(vkp.crt_module, vkp.picture_layout, format, 0);
    vkp.fxaa = make(vkp.fxaa_module, vkp.fxaa_layout, format, 0);
    vkp.copy = make(vkp.copy_module, vkp.picture_layout, format, 5);
    vkp.pipeline_format = format;
}

std::vector<VkPresentModeKHR> vk_present_modes() {
    if (!vkc.device) return {};
    return query<VkPresentModeKHR>([](u32* n, VkPresentModeKHR* list) {
        vkGetPhysicalDeviceSurfacePresentModesKHR(vkc.physical_device, vkc.surface, n, list);
    });
}

bool vk_swapchain_create() {
    VkSurfaceCapabilitiesKHR caps{};
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(vkc.physical_device, vkc.surface, &caps);
    VkExtent2D extent = caps.currentExtent;
    int w = 0, h = 0;
    window_pixels(w, h);
    // A window of no size (minimised) gets no swapchain, whatever the surface
    // still reports.
    if (w <= 0 || h <= 0) return false;
    if (extent.width == 0xFFFFFFFF) {
        extent = {u32(w), u32(h)};
        extent.width = std::clamp(extent.width, caps.minImageExtent.width, caps.maxImageExtent.width);
        extent.height = std::clamp(extent.height, caps.minImageExtent.height, caps.maxImageExtent.height);
    }
    if (extent.width == 0 || extent.height == 0) return false;  // a minimised window

    vkp.format = vk_choose_surface_format(query<VkSurfaceFormatKHR>([](u32* n, VkSurfaceFormatKHR* list) {
        vkGetPhysicalDeviceSurfaceFormatsKHR(vkc.physical_device, vkc.surface, n, list);
    }));
    auto info = vk_struct<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    info.surface = vkc.surface;
    info.minImageCount = vk_choose_image_count(vkp.vsync, caps.minImageCount, caps.maxImageCount);
    info.imageFormat = vkp.format.format;
    info.imageColorSpace = vkp.format.colorSpace;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    info.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = caps.currentTransform;
    // Opaque where the surface allows it, else the first way it offers.
    info.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    if (!(caps.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR) && caps.supportedCompositeAlpha)
        info.compositeAlpha =
            VkCompositeAlphaFlagBitsKHR(caps.supportedCompositeAlpha & (~caps.supportedCompositeAlpha + 1));
    info.presentMode = vk_choose_present_mode(vkp.vsync, vk_present_modes());
    vkp.present_mode = info.presentMode;
    info.clipped = VK_TRUE;
    if (vkCreateSwapchainKHR(vkc.device, &info, nullptr, &vkp.swapchain) != VK_SUCCESS) {
        vkp.swapchain = VK_NULL_HANDLE;
        return false;
    }

    const std::vector<VkImage> images = query<VkImage>(
        [](u32* n, VkImage* list) { vkGetSwapchainImagesKHR(vkc.device, vkp.swapchain, n, list); });
    vkp.images.assign(images.size(), VulkanImage{});
    vkp.rendered.assign(images.size(), VK_NULL_HANDLE);
    for (size_t i = 0; i < images.size(); i++) {
        VulkanImage& r = vkp.images[i];
        r.image = images[i];
        r.format = vkp.format.format;
        r.width = s32(extent.width);
        r.height = s32(extent.height);
        auto view = vk_struct<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
        view.image = r.image;
        view.viewType = VK_IMAGE_VIEW_TYPE_2D;
        view.format = vkp.format.format;
        view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vkCreateImageView(vkc.device, &view, nullptr, &r.view);
        const auto semaphore = vk_struct<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
        vkCreateSemaphore(vkc.device, &semaphore, nullptr, &vkp.rendered[i]);
    }
    if (vkp.pipeline_format != u32(vkp.format.format) || !vkp.scaler || !vkp.crt || !vkp.fxaa || !vkp.copy)
        vk_present_make_pipelines(vkp.format.format);
    vkp.recreate = false;
    return true;
}

void vk_swapchain_destroy() {
    for (VulkanImage& r : vkp.images) vk_image_destroy(r);
    for (VkSemaphore s : vkp.rendered) vkDestroySemaphore(vkc.device, s, nullptr);
    vkp.images.clear();
    vkp.rendered.clear();
    if (vkp.swapchain) vkDestroySwapchainKHR(vkc.device, vkp.swapchain, nullptr);
    vkp.swapchain = VK_NULL_HANDLE;
    vkp.acquired = false;
}

namespace {

bool recreate() {
    vk_submit_and_wait();
    vkDeviceWaitIdle(vkc.device);
    vk_swapchain_destroy();
    return vk_swapchain_create();
}

}  // namespace

VulkanImage* vk_present_acquire() {
    if (!vkc.device) return nullptr;
    if (vkp.acquired) return &vkp.images[vkp.index];
    if ((vkp.recreate || !vkp.swapchain) && !recreate()) return nullptr;
    const VkSemaphore semaphore = vkp.acquired_semaphores[vk_frame_slot()];
    for (int out_of_date = 0;;) {
        const VkResult r =
            vkAcquireNextImageKHR(vkc.device, vkp.swapchain, UINT64_MAX, semaphore, VK_NULL_HANDLE, &vkp.index);
        if (r == VK_SUCCESS || r == VK_SUBOPTIMAL_KHR) break;
        if (r != VK_ERROR_OUT_OF_DATE_KHR) return nullptr;
        vkp.recreate = true;
        if (++out_of_date == 3 || !recreate()) return nullptr;
    }
    vk_set_wait_semaphore(semaphore);
    vkp.acquired = true;
    VulkanImage& image = vkp.images[vkp.index];
    image.layout = VK_IMAGE_LAYOUT_UNDEFINED;  // its old contents are not kept
    vkp.drawn = true;
    vk_present_clear(image);
    return &image;
}

void vk_present_clear(VulkanImage& image) {
    if (!vkp.drawn) return;
    vk_begin_rendering(image, nullptr);
    VkClearAttachment clear{};
    clear.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    clear.clearValue.color = {{0.0f, 0.0f, 0.0f, 1.0f}};
    const VkClearRect rect{{{0, 0}, {u32(image.width), u32(image.height)}}, 0, 1};
    vkCmdClearAttachments(vk_command_buffer(), 1, &clear, 1, &rect);
    vkp.drawn = false;
}

void vk_present_finish() {
    VulkanImage* image = vk_present_acquire();
    if (!image) return;
    vk_end_rendering();
    vk_image_barrier(*image, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
    const VkSemaphore rendered = vkp.rendered[vkp.index];
    vk_submit_signal(rendered);
    auto info = vk_struct<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
    info.waitSemaphoreCount = 1;
    info.pWaitSemaphores = &rendered;
    info.swapchainCount = 1;
    info.pSwapchains = &vkp.swapchain;
    info.pImageIndices = &vkp.index;
    const VkResult r = vkQueuePresentKHR(vkc.queue, &info);
    if (r == VK_SUBOPTIMAL_KHR || r == VK_ERROR_OUT_OF_DATE_KHR) vkp.recreate = true;
    vkp.acquired = false;
    int width = 0, height = 0;
    window_pixels(width, height);
    if (width != vkp.images[0].width || height != vkp.images[0].height) vkp.recreate = true;
}

void vk_present_viewport(s32 x, s32 y, s32 w, s32 h, s32 out_width, s32 out_height) {
    const VkViewport viewport{float(x), float(y), float(w), float(h), 0.0f, 1.0f};
    VkCommandBuffer cb = vk_command_buffer();
    vkCmdSetViewport(cb, 0, 1, &viewport);
    // The scissor never leaves the output (a picture may hang over its edges).
    const s64 x0 = std::max<s64>(x, 0), y0 = std::max<s64>(y, 0);
    const s64 x1 = std::min<s64>(s64(x) + std::max(w, 1), out_width);
    const s64 y1 = std::min<s64>(s64(y) + std::max(h, 1), out_height);
    const VkRect2D scissor{{s32(x0), s32(y0)}, {u32(std::max<s64>(x1 - x0, 0)), u32(std::max<s64>(y1 - y0, 0))}};
    vkCmdSetScissor(cb, 0, 1, &scissor);
}

void vk_present_viewport(const PictureRect& r, s32 out_width, s32 out_height) {
    const s32 w = s32(r.w), h = s32(r.h);
    vk_present_viewport(s32(r.x), out_height - s32(r.y) - h, w, h, out_width, out_height);
}

void vk_present_quad(VkPipeline pipeline, VkPipelineLayout layout, const VulkanImage& image, const void* push,
                     u32 push_bytes) {
    if (!pipeline) return;
    // A set that cannot be had (the pool is full) is never bound: the quad is left out.
    const VkDescriptorSet set = vk_image_descriptor(image, true);
    if (!set) return;
    VkCommandBuffer cb = vk_command_buffer();
    vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &set, 0, nullptr);
    if (push_bytes) vkCmdPushConstants(cb, layout, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, push_bytes, push);
    vkCmdDraw(cb, 4, 1, 0, 0);
    vkp.drawn = true;
}
