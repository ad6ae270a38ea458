// Which Vulkan device the context takes, decided from descriptions of the
// devices so that the rules hold without the hardware.
#pragma once
#include <volk.h>

#include <vector>

#include "runtime/types.h"

struct VulkanQueueFamilyInfo {
    bool graphics = false;
    bool present = false;  // can present to the window's surface
};

struct VulkanDeviceInfo {
    u32 api_version = 0;
    bool dynamic_rendering = false;
    VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
    std::vector<VulkanQueueFamilyInfo> families;
};

struct VulkanDeviceChoice {
    int device = -1;  // -1: no device will do
    u32 family = 0;   // the first family with graphics and presentation
};

// Devices below Vulkan 1.3, without dynamic rendering or without a family
// that draws and presents are passed over; of the rest a discrete GPU comes
// before an integrated one before anything else, and of equal ones the first.
VulkanDeviceChoice vk_choose_device(const std::vector<VulkanDeviceInfo>& devices);
