#include "render/vk_image.h"

#include "render/vk_context.h"

namespace {

VkImageAspectFlags aspect_of(u32 format) {
    return vk_is_depth_format(format) ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
}

}  // namespace

bool vk_is_depth_format(u32 format) { return format == VK_FORMAT_D16_UNORM || format == VK_FORMAT_D32_SFLOAT; }

bool vk_image_create(VulkanImage& image, s32 width, s32 height, u32 format, VkImageUsageFlags usage, u32 samples,
                     u32 mip_levels) {
    image = VulkanImage{};
    // A size the device cannot make is refused before Vulkan is asked.
    const s64 largest = vkc.limits.maxImageDimension2D;
    if (!vkc.device || width <= 0 || height <= 0 || width > largest || height > largest) return false;
    auto info = vk_struct<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = VkFormat(format);
    info.extent = {u32(width), u32(height), 1};
    info.mipLevels = mip_levels;
    info.arrayLayers = 1;
    info.samples = VkSampleCountFlagBits(samples);
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (vkCreateImage(vkc.device, &info, nullptr, &image.image) != VK_SUCCESS) {
        image = VulkanImage{};
        return false;
    }
    VkMemoryRequirements needs{};
    vkGetImageMemoryRequirements(vkc.device, image.image, &needs);
    const int type = vk_memory_type_index(vkc.memory, needs.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    auto alloc = vk_struct<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    alloc.allocationSize = needs.size;
    alloc.memoryTypeIndex = u32(type);
    if (type < 0 || vkAllocateMemory(vkc.device, &alloc, nullptr, &image.memory) != VK_SUCCESS) {
        vkDestroyImage(vkc.device, image.image, nullptr);
        image = VulkanImage{};
        return false;
    }
    vkBindImageMemory(vkc.device, image.image, image.memory, 0);
    auto view = vk_struct<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    view.image = image.image;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = VkFormat(format);
    view.subresourceRange = {aspect_of(format), 0, mip_levels, 0, 1};
    if (vkCreateImageView(vkc.device, &view, nullptr, &image.view) != VK_SUCCESS) {
        vkDestroyImage(vkc.device, image.image, nullptr);
        vkFreeMemory(vkc.device, image.memory, nullptr);
        image = VulkanImage{};
        return false;
    }
    image.format = format;
    image.width = width;
    image.height = height;
    image.samples = samples;
    return true;
}

void vk_image_destroy(VulkanImage& image) {
    if (!image.image) return;
    if (vkc.device) {
        vk_submit_and_wait();
        for (auto it = vkc.descriptors.begin(); it != vkc.descriptors.end();) {
            if (it->first.first == image.view) {
                vkFreeDescriptorSets(vkc.device, vkc.descriptor_pool, 1, &it->second);
                it = vkc.descriptors.erase(it);
            } else {
                ++it;
            }
        }
        if (vkc.colour_target == &image || vkc.depth_target == &image) vkc.colour_target = vkc.depth_target = nullptr;
        vkDestroyImageView(vkc.device, image.view, nullptr);
        if (image.memory) {
            vkDestroyImage(vkc.device, image.image, nullptr);
            vkFreeMemory(vkc.device, image.memory, nullptr);
        }
    }
    if (image.id) vkc.registry.erase(image.id);
    image = VulkanImage{};
}

void vk_image_barrier(VulkanImage& image, VkImageLayout layout) {
    auto barrier = vk_struct<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
    barrier.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
    barrier.oldLayout = VkImageLayout(image.layout);
    barrier.newLayout = layout;
    barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image.image;
    barrier.subresourceRange = {aspect_of(image.format), 0, VK_REMAINING_MIP_LEVELS, 0, 1};
    vkCmdPipelineBarrier(vk_command_buffer(), VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0,
                         0, nullptr, 0, nullptr, 1, &barrier);
    image.layout = layout;
}

u32 vk_image_register(VulkanImage& image) {
    if (!image.id) image.id = vkc.next_id++;
    vkc.registry[image.id] = &image;
    return image.id;
}

VulkanImage* vk_image_by_id(u32 id) {
    const auto it = vkc.registry.find(id);
    return it == vkc.registry.end() ? nullptr : it->second;
}

void vk_begin_rendering(VulkanImage& colour, VulkanImage* depth) {
    if (vkc.colour_target == &colour && vkc.depth_target == depth) return;
    vk_end_rendering();
    vk_image_barrier(colour, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    if (depth) vk_image_barrier(*depth, VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL);
    auto colour_attachment = vk_struct<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    colour_attachment.imageView = colour.view;
    colour_attachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    colour_attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    colour_attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    auto depth_attachment = vk_struct<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    auto info = vk_struct<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    info.renderArea = {{0, 0}, {u32(colour.width), u32(colour.height)}};
    info.layerCount = 1;
    info.colorAttachmentCount = 1;
    info.pColorAttachments = &colour_attachment;
    if (depth) {
        depth_attachment.imageView = depth->view;
        depth_attachment.imageLayout = VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL;
        depth_attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        depth_attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        info.pDepthAttachment = &depth_attachment;
    }
    vkCmdBeginRendering(vk_command_buffer(), &info);
    vkc.colour_target = &colour;
    vkc.depth_target = depth;
}

void vk_end_rendering() {
    if (vkc.colour_target) vkCmdEndRendering(vkc.command_buffers[vkc.slot]);
    vkc.colour_target = vkc.depth_target = nullptr;
}
