// What the stand-in reports as the running Vulkan device; tests may set it.
#pragma once
#include "render/vulkan_device.h"

extern VkPhysicalDevice vulkan_device_standin;
