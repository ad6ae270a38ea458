// The Vulkan physical device the Vulkan back end chose; null while Vulkan does not run.
#pragma once
#include <volk.h>

VkPhysicalDevice vk_physical_device();
