// The Vulkan context's start and end, and the recording and submission of
// its command buffers.
#include "render/vk_context.h"

#include <vector>

#include "render/vk_device_choice.h"
#include "render/vk_image.h"
#include "render/vk_staging.h"
#include "render/vk_window.h"
#include "render/vulkan_device.h"
#include "runtime/log.h"

VulkanContext vkc;
VulkanWindowSystem vk_window_system;

namespace {

bool create_instance(SDL_Window* window) {
    if (volkInitialize() != VK_SUCCESS) {
        log_line(log_host, "Vulkan: no Vulkan driver (libvulkan.so.1) found");
        return false;
    }
    std::vector<const char*> extensions;
    if (vk_window_system.instance_extensions) extensions = vk_window_system.instance_extensions(window);
    auto app = vk_struct<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    app.pApplicationName = "Corvanix";
    app.apiVersion = VK_API_VERSION_1_3;
    auto info = vk_struct<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    info.pApplicationInfo = &app;
    info.enabledExtensionCount = u32(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    const VkResult r = vkCreateInstance(&info, nullptr, &vkc.instance);
    if (r != VK_SUCCESS) {
        vkc.instance = VK_NULL_HANDLE;
        vk_log_failure("create instance", r);
        return false;
    }
    volkLoadInstanceOnly(vkc.instance);
    return true;
}

bool create_surface(SDL_Window* window) {
    if (!vk_window_system.create_surface) {
        log_line(log_host, "Vulkan: surface: %s", "no window system");
        return false;
    }
    if (vk_window_system.create_surface(window, vkc.instance, vkc.surface)) return true;
    vkc.surface = VK_NULL_HANDLE;
    log_line(log_host, "Vulkan: surface: %s", vk_window_system.error ? vk_window_system.error().c_str() : "");
    return false;
}

VulkanDeviceInfo describe(VkPhysicalDevice device) {
    VulkanDeviceInfo d;
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(device, &properties);
    d.api_version = properties.apiVersion;
    d.type = properties.deviceType;
    if (d.api_version < VK_API_VERSION_1_3) return d;
    auto v13 = vk_struct<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
    auto features = vk_struct<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
    features.pNext = &v13;
    vkGetPhysicalDeviceFeatures2(device, &features);
    d.dynamic_rendering = v13.dynamicRendering == VK_TRUE;
    u32 count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(device, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(device, &count, families.data());
    for (u32 f = 0; f < count; f++) {
        VulkanQueueFamilyInfo info;
        info.graphics = (families[f].queueFlags & VK_QUEUE_GRAPHICS_BIT) != 0;
        VkBool32 present = VK_FALSE;
        if (info.graphics) vkGetPhysicalDeviceSurfaceSupportKHR(device, f, vkc.surface, &present);
        info.present = present == VK_TRUE;
        d.families.push_back(info);
    }
    return d;
}

bool choose_device() {
    u32 count = 0;
    vkEnumeratePhysicalDevices(vkc.instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    if (count) vkEnumeratePhysicalDevices(vkc.instance, &count, devices.data());
    devices.resize(count);
    std::vector<VulkanDeviceInfo> infos;
    for (VkPhysicalDevice d : devices) infos.push_back(describe(d));
    const VulkanDeviceChoice choice = vk_choose_device(infos);
    if (choice.device < 0) {
        log_line(log_host, "Vulkan: no GPU with Vulkan 1.3 and dynamic rendering");
        return false;
    }
    vkc.physical_device = devices[size_t(choice.device)];
    vkc.queue_family = choice.family;
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(vkc.physical_device, &properties);
    vkGetPhysicalDeviceMemoryProperties(vkc.physical_device, &vkc.memory);
    vkc.limits = properties.limits;
    const u32 v = properties.apiVersion;
    log_line(log_host, "Vulkan: %s (API %u.%u.%u)", properties.deviceName, (v >> 22) & 0x7F, (v >> 12) & 0x3FF,
             v & 0xFFF);
    return true;
}

bool create_device() {
    const float priority = 1.0f;
    auto queue = vk_struct<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
    queue.queueFamilyIndex = vkc.queue_family;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;
    auto v13 = vk_struct<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
    v13.dynamicRendering = VK_TRUE;
    const char* extension = VK_KHR_SWAPCHAIN_EXTENSION_NAME;
    auto info = vk_struct<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    info.pNext = &v13;
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue;
    info.enabledExtensionCount = 1;
    info.ppEnabledExtensionNames = &extension;
    const VkResult r = vkCreateDevice(vkc.physical_device, &info, nullptr, &vkc.device);
    if (r != VK_SUCCESS) {
        vkc.device = VK_NULL_HANDLE;
        vk_log_failure("create device", r);
        return false;
    }
    volkLoadDevice(vkc.device);
    vkGetDeviceQueue(vkc.device, vkc.queue_family, 0, &vkc.queue);
    return true;
}

bool create_commands() {
    auto pool = vk_struct<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    pool.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    pool.queueFamilyIndex = vkc.queue_family;
    VkResult r = vkCreateCommandPool(vkc.device, &pool, nullptr, &vkc.command_pool);
    if (r != VK_SUCCESS) {
        vkc.command_pool = VK_NULL_HANDLE;
        vk_log_failure("command pool", r);
        return false;
    }
    auto buffers = vk_struct<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    buffers.commandPool = vkc.command_pool;
    buffers.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    buffers.commandBufferCount = 2;
    r = vkAllocateCommandBuffers(vkc.device, &buffers, vkc.command_buffers);
    if (r != VK_SUCCESS) {
        vkc.command_buffers[0] = vkc.command_buffers[1] = VK_NULL_HANDLE;
        vk_log_failure("command buffers", r);
        return false;
    }
    auto fence = vk_struct<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    fence.flags = VK_FENCE_CREATE_SIGNALED_BIT;
    for (VkFence& f : vkc.fences) {
        r = vkCreateFence(vkc.device, &fence, nullptr, &f);
        if (r != VK_SUCCESS) {
            f = VK_NULL_HANDLE;
            vk_log_failure("fence", r);
            return false;
        }
    }
    vkc.slot = 0;
    vkResetFences(vkc.device, 1, &vkc.fences[0]);
    return true;
}

bool create_staging() {
    auto info = vk_struct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = vk_staging_size;
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkResult r = vkCreateBuffer(vkc.device, &info, nullptr, &vkc.staging);
    if (r != VK_SUCCESS) {
        vkc.staging = VK_NULL_HANDLE;
        vk_log_failure("staging buffer", r);
        return false;
    }
    VkMemoryRequirements needs{};
    vkGetBufferMemoryRequirements(vkc.device, vkc.staging, &needs);
    const int type = vk_memory_type_index(vkc.memory, needs.memoryTypeBits,
                                          VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    if (type < 0) return false;
    auto alloc = vk_struct<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    alloc.allocationSize = needs.size;
    alloc.memoryTypeIndex = u32(type);
    r = vkAllocateMemory(vkc.device, &alloc, nullptr, &vkc.staging_memory);
    if (r != VK_SUCCESS) {
        vkc.staging_memory = VK_NULL_HANDLE;
        vk_log_failure("staging memory", r);
        return false;
    }
    vkBindBufferMemory(vkc.device, vkc.staging, vkc.staging_memory, 0);
    void* mapped = nullptr;
    r = vkMapMemory(vkc.device, vkc.staging_memory, 0, VK_WHOLE_SIZE, 0, &mapped);
    if (r != VK_SUCCESS) {
        vk_log_failure("staging map", r);
        return false;
    }
    vkc.staging_pointer = static_cast<u8*>(mapped);
    vkc.staging_offset = 0;
    return true;
}

VkSampler make_sampler(VkFilter filter) {
    auto info = vk_struct<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    info.magFilter = info.minFilter = filter;
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = info.addressModeV = info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    VkSampler s = VK_NULL_HANDLE;
    vkCreateSampler(vkc.device, &info, nullptr, &s);
    return s;
}

void create_descriptors() {
    const VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, u32(vk_descriptor_pool_sets)};
    auto pool = vk_struct<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    pool.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    pool.maxSets = u32(vk_descriptor_pool_sets);
    pool.poolSizeCount = 1;
    pool.pPoolSizes = &size;
    vkCreateDescriptorPool(vkc.device, &pool, nullptr, &vkc.descriptor_pool);
    VkDescriptorSetLayoutBinding binding{};
    binding.binding = 0;
    binding.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    binding.descriptorCount = 1;
    binding.stageFlags = VK_SHADER_STAGE_FRAGMENT_BIT;
    auto layout = vk_struct<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    layout.bindingCount = 1;
    layout.pBindings = &binding;
    vkCreateDescriptorSetLayout(vkc.device, &layout, nullptr, &vkc.set_layout);
    vkc.nearest = make_sampler(VK_FILTER_NEAREST);
    vkc.linear = make_sampler(VK_FILTER_LINEAR);
}

// Waits for the slot's earlier submission (when one went through) and makes
// its fence ready for the next.
void make_slot_ready(u32 slot) {
    if (vkc.in_flight[slot]) vkWaitForFences(vkc.device, 1, &vkc.fences[slot], VK_TRUE, UINT64_MAX);
    vkc.in_flight[slot] = false;
    vkResetFences(vkc.device, 1, &vkc.fences[slot]);
}

}  // namespace

void vk_log_failure(const char* what, VkResult result) { log_line(log_gpu, "Vulkan: %s failed (%d)", what, int(result)); }

int vk_memory_type_index(const VkPhysicalDeviceMemoryProperties& memory, u32 allowed, VkMemoryPropertyFlags wanted) {
    for (u32 i = 0; i < memory.memoryTypeCount && i < 32; i++)
        if ((allowed >> i & 1) && (memory.memoryTypes[i].propertyFlags & wanted) == wanted) return int(i);
    return -1;
}

bool vk_context_init(SDL_Window* window) {
    vk_context_shutdown();
    if (!create_instance(window) || !create_surface(window) || !choose_device() || !create_device() ||
        !create_commands() || !create_staging())
        return false;
    create_descriptors();
    return true;
}

bool vk_context_ready() { return vkc.device != VK_NULL_HANDLE; }

VkPhysicalDevice vk_physical_device() { return vkc.device ? vkc.physical_device : VK_NULL_HANDLE; }

void vk_context_shutdown() {
    if (vkc.device) {
        if (vkc.recording) vk_submit_and_wait();
        vkDeviceWaitIdle(vkc.device);
        for (auto& [key, set] : vkc.descriptors) vkFreeDescriptorSets(vkc.device, vkc.descriptor_pool, 1, &set);
        vkc.descriptors.clear();
        vkc.registry.clear();
        vkDestroyDescriptorPool(vkc.device, vkc.descriptor_pool, nullptr);
        vkDestroyDescriptorSetLayout(vkc.device, vkc.set_layout, nullptr);
        vkDestroySampler(vkc.device, vkc.nearest, nullptr);
        vkDestroySampler(vkc.device, vkc.linear, nullptr);
        vkDestroyBuffer(vkc.device, vkc.staging, nullptr);
        vkFreeMemory(vkc.device, vkc.staging_memory, nullptr);
        for (VkFence f : vkc.fences) vkDestroyFence(vkc.device, f, nullptr);
        vkDestroyCommandPool(vkc.device, vkc.command_pool, nullptr);
        vkDestroyDevice(vkc.device, nullptr);
    }
    if (vkc.surface) vkDestroySurfaceKHR(vkc.instance, vkc.surface, nullptr);
    if (vkc.instance) vkDestroyInstance(vkc.instance, nullptr);
    const u32 next_id = vkc.next_id;
    vkc = VulkanContext{};
    vkc.next_id = next_id;
}

VkCommandBuffer vk_command_buffer() {
    VkCommandBuffer cb = vkc.command_buffers[vkc.slot];
    if (!vkc.recording) {
        auto begin = vk_struct<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(cb, &begin);
        vkc.recording = true;
    }
    return cb;
}

void vk_submit(VkSemaphore signal, bool wait_all) {
    if (!vkc.device) return;
    vk_end_rendering();
    VkCommandBuffer cb = vk_command_buffer();
    vkEndCommandBuffer(cb);
    vkc.recording = false;
    const VkPipelineStageFlags stage = VK_PIPELINE_STAGE_ALL_COMMANDS_BIT;
    auto info = vk_struct<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    if (vkc.wait_semaphore) {
        info.waitSemaphoreCount = 1;
        info.pWaitSemaphores = &vkc.wait_semaphore;
        info.pWaitDstStageMask = &stage;
    }
    info.commandBufferCount = 1;
    info.pCommandBuffers = &cb;
    if (signal) {
        info.signalSemaphoreCount = 1;
        info.pSignalSemaphores = &signal;
    }
    const VkResult r = vkQueueSubmit(vkc.queue, 1, &info, vkc.fences[vkc.slot]);
    if (r != VK_SUCCESS) vk_log_failure("queue submit", r);
    // A submit that did not go through signals nothing: nobody may wait for it.
    vkc.in_flight[vkc.slot] = r == VK_SUCCESS;
    vkc.wait_semaphore = VK_NULL_HANDLE;
    if (wait_all)
        for (u32 s = 0; s < 2; s++)
            if (vkc.in_flight[s]) vkWaitForFences(vkc.device, 1, &vkc.fences[s], VK_TRUE, UINT64_MAX);
    vkc.slot ^= 1;
    make_slot_ready(vkc.slot);
    vkResetCommandBuffer(vkc.command_buffers[vkc.slot], 0);
    vkc.staging_offset = VkDeviceSize(vkc.slot) * vk_staging_half_size();
}

void vk_submit_and_wait() { vk_submit(VK_NULL_HANDLE, true); }
void vk_submit_signal(VkSemaphore semaphore) { vk_submit(semaphore, false); }
void vk_set_wait_semaphore(VkSemaphore semaphore) { vkc.wait_semaphore = semaphore; }
u32 vk_frame_slot() { return vkc.slot; }
