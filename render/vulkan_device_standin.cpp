// Stand-in until the Vulkan back end lands: Vulkan never runs.
#include "render/vulkan_device.h"

VkPhysicalDevice vk_physical_device = VK_NULL_HANDLE;
