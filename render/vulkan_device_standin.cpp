// Stand-in until the Vulkan back end lands: Vulkan never runs, so no device
// is reported unless a test sets one.
#include "render/vulkan_device_standin.h"

VkPhysicalDevice vulkan_device_standin = VK_NULL_HANDLE;

VkPhysicalDevice vk_physical_device() { return vulkan_device_standin; }
