// The Vulkan context both Vulkan users share (the presentation and the
// hardware renderer's Vulkan back end): instance, window surface, device and
// its one queue, two command buffers and fences that alternate frame by
// frame, a 64 MB staging buffer in two halves, descriptor sets, samplers and
// a registry of images by number. Vulkan 1.3 with dynamic rendering; no render
// pass or framebuffer object is ever made. Main thread only.
//
// Failed Vulkan calls after the start are logged (category gpu) as
// "Vulkan: <what> failed (<result>)"; the helper then gives none or false and
// the caller goes on.
#pragma once
#include <volk.h>

#include <map>
#include <utility>

#include "runtime/types.h"

struct SDL_Window;
struct VulkanImage;

// The descriptor pool's size in sets (and combined image samplers).
constexpr size_t vk_descriptor_pool_sets = 256;

struct VulkanContext {
    VkInstance instance = VK_NULL_HANDLE;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    VkPhysicalDevice physical_device = VK_NULL_HANDLE;
    VkPhysicalDeviceLimits limits{};
    VkPhysicalDeviceMemoryProperties memory{};
    u32 queue_family = 0;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    VkCommandPool command_pool = VK_NULL_HANDLE;
    VkCommandBuffer command_buffers[2] = {};
    VkFence fences[2] = {};
    bool in_flight[2] = {};  // the slot's fence will be signalled by a submit that went through
    u32 slot = 0;
    bool recording = false;
    VkBuffer staging = VK_NULL_HANDLE;
    VkDeviceMemory staging_memory = VK_NULL_HANDLE;
    u8* staging_pointer = nullptr;
    VkDeviceSize staging_offset = 0;
    VkDescriptorPool descriptor_pool = VK_NULL_HANDLE;
    VkDescriptorSetLayout set_layout = VK_NULL_HANDLE;
    VkSampler nearest = VK_NULL_HANDLE, linear = VK_NULL_HANDLE;
    VulkanImage* colour_target = nullptr;  // what dynamic rendering is open on
    VulkanImage* depth_target = nullptr;
    VkSemaphore wait_semaphore = VK_NULL_HANDLE;  // the next submit waits on it
    std::map<std::pair<VkImageView, int>, VkDescriptorSet> descriptors;  // {view, linear}
    std::map<u32, VulkanImage*> registry;
    u32 next_id = 1;  // registry ids are never handed out twice in a run
};
extern VulkanContext vkc;

// Starts the context for the window; false (logged) when Vulkan cannot run,
// with what was made left for vk_context_shutdown.
bool vk_context_init(SDL_Window* window);
// A device exists.
bool vk_context_ready();
// Finishes the GPU's work and releases everything of the context; the images
// themselves belong to their holders and are only forgotten.
void vk_context_shutdown();

// The current command buffer, begun (one-time submit) if it was not recording.
VkCommandBuffer vk_command_buffer();
// Ends open rendering and submits the current command buffer (an empty one
// too) with the current slot's fence, waiting on the pending wait semaphore
// and signalling `signal` when given; with `wait_all` waits for both slots'
// work. Then moves to the other slot once its earlier work is done, with the
// staging offset at the start of that slot's half.
void vk_submit(VkSemaphore signal, bool wait_all);
// Submits and waits for everything: for read-backs, resizes and destruction.
void vk_submit_and_wait();
// The frame submit: signals the semaphore, waits for nothing on the CPU.
void vk_submit_signal(VkSemaphore semaphore);
void vk_set_wait_semaphore(VkSemaphore semaphore);
u32 vk_frame_slot();

// The lowest memory type allowed by `allowed` whose properties include
// `wanted`; -1 when none does.
int vk_memory_type_index(const VkPhysicalDeviceMemoryProperties& memory, u32 allowed, VkMemoryPropertyFlags wanted);

// A Vulkan record of the given structure type with every other field zero.
template <typename T>
T vk_struct(VkStructureType type) {
    T v{};
    v.sType = type;
    return v;
}

// Logs "Vulkan: <what> failed (<result>)" in category gpu.
void vk_log_failure(const char* what, VkResult result);
