#include "frontend/first_boot.h"

#include <algorithm>
#include <cmath>

#include "frontend/settings_file.h"
#include "platform/sdl_video.h"
#include "render/aspect.h"
#include "render/renderer_kind.h"
#include "render/vulkan_device.h"
#include "runtime/log.h"
#include "runtime/settings.h"

namespace {

struct DisplayClass {
    s32 max_scale;
    s32 aa;
    s32 msaa;
    bool higher_rates;
    s32 aa_above_60;
};

constexpr DisplayClass display_classes[5] = {
    {4, 1, 1, false, 1},  // handheld
    {5, 1, 1, false, 1},  // anything but a discrete Vulkan device
    {6, 1, 2, true, 1},   // below 4 GB of video memory
    {9, 3, 4, true, 1},   // below 8 GB
    {9, 3, 8, true, 3},
};

int class_of(const DisplayProbe& p) {
    if (p.handheld) return 0;
    if (!(p.vulkan && p.discrete)) return 1;
    if (p.video_memory_mb < 4096) return 2;
    if (p.video_memory_mb < 8192) return 3;
    return 4;
}

s32 nearest_aspect(s32 width, s32 height) {
    if (height <= 0) return 0;
    float r = float(width) / float(height);
    constexpr s32 candidates[5] = {0, 2, 1, 4, 5};  // 4:3, 16:10, 16:9, 21:9, 32:9
    s32 best = candidates[0];
    float best_distance = std::fabs(r - aspect_mode_ratio(best));
    for (s32 mode : candidates) {
        float distance = std::fabs(r - aspect_mode_ratio(mode));
        if (distance < best_distance) {
            best = mode;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace

DisplayChoice first_boot_choice(const DisplayProbe& probe) {
    const DisplayClass& row = display_classes[class_of(probe)];
    DisplayChoice c{};
    c.scale = std::min(row.max_scale, (probe.desktop_height + 239) / 240);
    c.msaa = row.msaa;
    c.frame_rate = 60;
    if (row.higher_rates) {
        c.frame_rate = probe.refresh_hz >= 120 ? 120 : probe.refresh_hz >= 90 ? 90 : probe.refresh_hz >= 75 ? 75 : 60;
    }
    c.aa = c.frame_rate >= 61 ? row.aa_above_60 : row.aa;
    c.aspect = nearest_aspect(probe.desktop_width, probe.desktop_height);
    return c;
}

DisplayProbe display_probe_read() {
    DisplayProbe p;
    p.vulkan = renderer_kind() == renderer_vulkan;
    const VkPhysicalDevice device = vk_physical_device();
    if (p.vulkan && device != VK_NULL_HANDLE) {
        VkPhysicalDeviceProperties properties{};
        vkGetPhysicalDeviceProperties(device, &properties);
        VkPhysicalDeviceMemoryProperties memory{};
        vkGetPhysicalDeviceMemoryProperties(device, &memory);
        p.discrete = properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
        VkDeviceSize largest = 0;
        for (u32 i = 0; i < memory.memoryHeapCount && i < VK_MAX_MEMORY_HEAPS; i++)
            if (memory.memoryHeaps[i].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT)
                largest = std::max(largest, memory.memoryHeaps[i].size);
        p.video_memory_mb = largest >> 20;
        p.gpu_name = properties.deviceName;
    }
    DisplayMode mode;
    if (sdl_desktop_mode(mode)) {
        p.desktop_width = mode.width;
        p.desktop_height = mode.height;
        // A display that does not say its rate keeps the 60 Hz assumption.
        if (mode.refresh_hz > 0.0f) p.refresh_hz = s32(std::lround(mode.refresh_hz));
    }
    return p;
}

void first_boot_settings(const DisplayProbe& probe) {
    DisplayChoice c = first_boot_choice(probe);
    settings.gfx_scale = c.scale;
    settings.aa = c.aa;
    settings.msaa = c.msaa;
    settings.gfx_fps = c.frame_rate;
    settings.gfx_aspect = c.aspect;
    settings.renderer = probe.vulkan ? 1 : 0;
    settings.fullscreen = 1;
    settings_write();
    log_line(log_host,
             "first boot: %s (%s, %llu MB), desktop %dx%d at %d Hz%s -> %dx scale, aa %d, msaa %d, %d fps, aspect %d, %s",
             probe.gpu_name.c_str(), probe.discrete ? "discrete" : "integrated or unknown",
             (unsigned long long)probe.video_memory_mb, probe.desktop_width, probe.desktop_height, probe.refresh_hz,
             probe.handheld ? ", Steam Deck-like" : "", c.scale, c.aa, c.msaa, c.frame_rate, c.aspect,
             probe.vulkan ? "Vulkan" : "OpenGL");
}
