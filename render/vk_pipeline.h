// Descriptor sets, shader modules, pipeline layouts and graphics pipelines of
// the Vulkan context. Every pipeline draws with dynamic rendering into one
// colour attachment (and a depth attachment when it has a depth format), with
// a dynamic viewport, scissor and blend constants.
#pragma once
#include <volk.h>

#include <cstddef>

#include "runtime/types.h"

struct VulkanImage;

// The image's combined image sampler at binding 0 of the context's set
// layout, in SHADER_READ_ONLY_OPTIMAL layout, with the linear or nearest
// sampler; cached by view and sampler. None when no set can be had (logged).
VkDescriptorSet vk_image_descriptor(const VulkanImage& image, bool linear);

VkShaderModule vk_shader_module(const u32* words, size_t bytes);
// `sets` (1 or 2) sets of the context's layout; one push-constant range of
// `push_bytes` for the vertex and fragment stages (none for 0).
VkPipelineLayout vk_pipeline_layout(u32 push_bytes, u32 sets);

enum VulkanVertexInput : u32 {
    vk_vertices_none = 0,  // four vertices made by the vertex stage, drawn as a triangle strip
    vk_vertices_full = 1,  // the 40-byte batch vertex, triangle list
    // any other value: the batch vertex's position only, triangle list
};

struct PipelineDesc {
    VkShaderModule vertex = VK_NULL_HANDLE;
    VkShaderModule fragment = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    u32 colour_format = VK_FORMAT_B8G8R8A8_UNORM;
    u32 samples = 1;
    u32 blend = 0;  // 0-10, see vk_blend_state
    u32 vertex_input = vk_vertices_none;
    u32 depth_format = 0;  // 0 = no depth attachment
};
// None when the pipeline cannot be made (logged).
VkPipeline vk_graphics_pipeline(const PipelineDesc& desc);

// The colour attachment's blending for a blend mode 0-10: the hardware
// renderer's blend states (hw_blend_state), except 5, which is source alpha
// over the destination (colour by the source's alpha, alpha replaced by the
// source's) for the presentation's overlay. Any other mode is off.
VkPipelineColorBlendAttachmentState vk_blend_state(u32 mode);
