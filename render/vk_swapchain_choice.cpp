#include "render/vk_swapchain_choice.h"

#include <algorithm>

VkSurfaceFormatKHR vk_choose_surface_format(const std::vector<VkSurfaceFormatKHR>& offered) {
    for (const VkSurfaceFormatKHR& f : offered)
        if (f.format == VK_FORMAT_B8G8R8A8_UNORM || f.format == VK_FORMAT_R8G8B8A8_UNORM) return f;
    if (!offered.empty()) return offered[0];
    return {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR};
}

VkPresentModeKHR vk_choose_present_mode(bool vsync, const std::vector<VkPresentModeKHR>& offered) {
    if (vsync) return VK_PRESENT_MODE_FIFO_KHR;
    for (VkPresentModeKHR wanted : {VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_MAILBOX_KHR})
        if (std::find(offered.begin(), offered.end(), wanted) != offered.end()) return wanted;
    return VK_PRESENT_MODE_FIFO_KHR;
}

u32 vk_choose_image_count(bool vsync, u32 minimum, u32 maximum) {
    u32 count = std::max(minimum, 2u);
    if (!vsync && maximum != 0) count++;
    if (maximum != 0) count = std::min(count, maximum);
    return count;
}
