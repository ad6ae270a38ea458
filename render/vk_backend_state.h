// The Vulkan back end's objects and what its two files share.
#pragma once
#include <volk.h>

#include "render/hw_types.h"
#include "render/vk_image.h"

struct VkBackend {
    // Made at the first start and kept until the context goes.
    VkShaderModule draw_vert = VK_NULL_HANDLE, draw_frag = VK_NULL_HANDLE;
    VkShaderModule copy_vert = VK_NULL_HANDLE, copy_frag = VK_NULL_HANDLE;
    VkPipelineLayout draw_layout = VK_NULL_HANDLE;  // 48 bytes of push constants, two sets
    VkPipelineLayout copy_layout = VK_NULL_HANDLE;  // 16 bytes, one set
    VulkanImage staging;                            // 1024 x 512 at scale 1, for uploads and read-backs
    // Of a running back end.
    VulkanImage vram;     // what shaders sample (registered: it is shown by id); uploads draw into it
    VulkanImage draw;     // what batches draw into, with the MSAA samples
    VulkanImage depth;    // none when the device cannot make it
    VulkanImage hd;       // the replacement atlas, made on first use
    VulkanImage display;  // a display area that wraps, made on first use (registered)
    VkPipeline draw_pipelines[11] = {};  // by blend state; 5 is never made
    VkPipeline copy_pipeline = VK_NULL_HANDLE;       // into the draw image
    VkPipeline copy_vram_pipeline = VK_NULL_HANDLE;  // into the VRAM image (one sample, no depth)
    s32 samples = 1;
    bool depth_cleared = false;  // since the last start of a depth frame
};
extern VkBackend vkb;

// The draw program's push constants, in the shaders' order.
struct VkDrawPush {
    s32 scale, pass, set_mask, filter;
    s32 texwin[4];
    float origin[4];
};
static_assert(sizeof(VkDrawPush) == 48);
// The copy program's.
struct VkCopyPush {
    s32 scale, pad, off_x, off_y;
};
static_assert(sizeof(VkCopyPush) == 16);

// The most vertices one draw takes: whole triangles that fit one staging half.
u32 vk_batch_piece_vertices();

// Draws the uploads that wait into both images; the flush runs it first.
void vk_apply_uploads();
// Forgets the waiting uploads (the images are going).
void vk_drop_uploads();

// Opens rendering into the draw image (with the depth image when there is one).
void vk_render_into_draw_image();

// Draws an image into the VRAM rectangle of the draw image with the copy
// pipeline: image pixel P takes texel (P - offset) / scale.
void vk_draw_image_quad(VulkanImage& image, s32 offset_x, s32 offset_y, s32 scale, s32 x, s32 y, s32 w, s32 h);
