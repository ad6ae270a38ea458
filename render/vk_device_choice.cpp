#include "render/vk_device_choice.h"

namespace {

int score(VkPhysicalDeviceType type) {
    if (type == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU) return 2;
    if (type == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU) return 1;
    return 0;
}

}  // namespace

VulkanDeviceChoice vk_choose_device(const std::vector<VulkanDeviceInfo>& devices) {
    VulkanDeviceChoice best;
    int best_score = -1;
    for (size_t i = 0; i < devices.size(); i++) {
        const VulkanDeviceInfo& d = devices[i];
        if (d.api_version < VK_API_VERSION_1_3 || !d.dynamic_rendering) continue;
        int family = -1;
        for (size_t f = 0; f < d.families.size() && family < 0; f++)
            if (d.families[f].graphics && d.families[f].present) family = int(f);
        if (family < 0) continue;
        const int s = score(d.type);
        if (s <= best_score) continue;
        best_score = s;
        best = {int(i), u32(family)};
    }
    return best;
}
