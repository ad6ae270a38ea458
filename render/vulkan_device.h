// The Vulkan physical device the Vulkan back end chose; null when Vulkan does not run.
#pragma once
#include <volk.h>

extern VkPhysicalDevice vk_physical_device;
