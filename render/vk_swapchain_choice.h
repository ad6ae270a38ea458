// The swapchain's format, present mode and image count, decided from what the
// surface offers.
#pragma once
#include <volk.h>

#include <vector>

#include "runtime/types.h"

// The first B8G8R8A8_UNORM or R8G8B8A8_UNORM format, else the first offered,
// else B8G8R8A8_UNORM in sRGB non-linear colour space.
VkSurfaceFormatKHR vk_choose_surface_format(const std::vector<VkSurfaceFormatKHR>& offered);
// FIFO with vertical sync; without, IMMEDIATE, else MAILBOX, else FIFO.
VkPresentModeKHR vk_choose_present_mode(bool vsync, const std::vector<VkPresentModeKHR>& offered);
// At least 2 and the surface's minimum; one more without vertical sync; never
// above a (non-zero) maximum.
u32 vk_choose_image_count(bool vsync, u32 minimum, u32 maximum);
