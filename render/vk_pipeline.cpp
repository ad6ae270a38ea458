#include "render/vk_pipeline.h"

#include <vector>

#include "render/hw_blend.h"
#include "render/vk_context.h"
#include "render/vk_image.h"

namespace {

VkBlendFactor vk_factor(HwBlendFactor f) {
    switch (f) {
    case factor_zero: return VK_BLEND_FACTOR_ZERO;
    case factor_one: return VK_BLEND_FACTOR_ONE;
    case factor_constant_alpha: return VK_BLEND_FACTOR_CONSTANT_ALPHA;
    case factor_dst_alpha: return VK_BLEND_FACTOR_DST_ALPHA;
    case factor_one_minus_dst_alpha: return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
    }
    return VK_BLEND_FACTOR_ZERO;
}

}  // namespace

VkPipelineColorBlendAttachmentState vk_blend_state(u32 mode) {
    VkPipelineColorBlendAttachmentState b{};
    b.colorWriteMask =
        VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
    b.colorBlendOp = b.alphaBlendOp = VK_BLEND_OP_ADD;
    if (mode == 5) {
        b.blendEnable = VK_TRUE;
        b.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
        b.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
        b.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
        b.dstAlphaBlendFactor = VK_BLEND_FACTOR_ZERO;
        return b;
    }
    if (mode > 10) return b;
    const HwBlendState& s = hw_blend_state(int(mode));
    if (!s.enabled) return b;
    b.blendEnable = VK_TRUE;
    b.srcColorBlendFactor = vk_factor(s.src_rgb);
    b.dstColorBlendFactor = vk_factor(s.dst_rgb);
    b.srcAlphaBlendFactor = vk_factor(s.src_alpha);
    b.dstAlphaBlendFactor = vk_factor(s.dst_alpha);
    if (s.reverse_subtract) b.colorBlendOp = VK_BLEND_OP_REVERSE_SUBTRACT;
    return b;
}

VkDescriptorSet vk_image_descriptor(const VulkanImage& image, bool linear) {
    if (!vkc.device || !image.view) return VK_NULL_HANDLE;
    const auto key = std::make_pair(image.view, linear ? 1 : 0);
    if (const auto it = vkc.descriptors.find(key); it != vkc.descriptors.end()) return it->second;
    auto info = vk_struct<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
    info.descriptorPool = vkc.descriptor_pool;
    info.descriptorSetCount = 1;
    info.pSetLayouts = &vkc.set_layout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    // The pool holds 256 sets; not every driver says so when more are asked for.
    const VkResult r = vkc.descriptors.size() >= vk_descriptor_pool_sets ? VK_ERROR_OUT_OF_POOL_MEMORY
                                                                         : vkAllocateDescriptorSets(vkc.device, &info, &set);
    if (r != VK_SUCCESS) {
        vk_log_failure("descriptor set", r);
        return VK_NULL_HANDLE;
    }
    VkDescriptorImageInfo picture{linear ? vkc.linear : vkc.nearest, image.view,
                                  VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    auto write = vk_struct<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
    write.dstSet = set;
    write.dstBinding = 0;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &picture;
    vkUpdateDescriptorSets(vkc.device, 1, &write, 0, nullptr);
    vkc.descriptors[key] = set;
    return set;
}

VkShaderModule vk_shader_module(const u32* words, size_t bytes) {
    if (!vkc.device) return VK_NULL_HANDLE;
    auto info = vk_struct<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    info.codeSize = bytes;
    info.pCode = words;
    VkShaderModule m = VK_NULL_HANDLE;
    const VkResult r = vkCreateShaderModule(vkc.device, &info, nullptr, &m);
    if (r != VK_SUCCESS) {
        vk_log_failure("shader module", r);
        return VK_NULL_HANDLE;
    }
    return m;
}

VkPipelineLayout vk_pipeline_layout(u32 push_bytes, u32 sets) {
    if (!vkc.device) return VK_NULL_HANDLE;
    const VkDescriptorSetLayout layouts[2] = {vkc.set_layout, vkc.set_layout};
    const VkPushConstantRange range{VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, push_bytes};
    auto info = vk_struct<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    info.setLayoutCount = sets >= 2 ? 2 : 1;
    info.pSetLayouts = layouts;
    info.pushConstantRangeCount = push_bytes ? 1 : 0;
    info.pPushConstantRanges = &range;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    const VkResult r = vkCreatePipelineLayout(vkc.device, &info, nullptr, &layout);
    if (r != VK_SUCCESS) {
        vk_log_failure("pipeline layout", r);
        return VK_NULL_HANDLE;
    }
    return layout;
}

VkPipeline vk_graphics_pipeline(const PipelineDesc& d) {
    if (!vkc.device) return VK_NULL_HANDLE;
    VkPipelineShaderStageCreateInfo stages[2] = {
        vk_struct<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO),
        vk_struct<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO)};
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = d.vertex;
    stages[0].pName = "main";
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = d.fragment;
    stages[1].pName = "main";

    // The batch vertex: position, colour, texture coordinates, primitive
    // information, w, box and depth in 40 bytes.
    const VkVertexInputBindingDescription binding{0, 40, VK_VERTEX_INPUT_RATE_VERTEX};
    const VkVertexInputAttributeDescription attributes[7] = {
        {0, 0, VK_FORMAT_R32G32_SFLOAT, 0},  {1, 0, VK_FORMAT_R8G8B8A8_UNORM, 8}, {2, 0, VK_FORMAT_R32G32_SFLOAT, 12},
        {3, 0, VK_FORMAT_R32G32_UINT, 20},   {4, 0, VK_FORMAT_R32_SFLOAT, 28},    {5, 0, VK_FORMAT_R32_UINT, 32},
        {6, 0, VK_FORMAT_R32_SFLOAT, 36},
    };
    auto vertices = vk_struct<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    auto assembly = vk_struct<VkPipelineInputAssemblyStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    if (d.vertex_input == vk_vertices_none) {
        assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    } else {
        vertices.vertexBindingDescriptionCount = 1;
        vertices.pVertexBindingDescriptions = &binding;
        vertices.vertexAttributeDescriptionCount = d.vertex_input == vk_vertices_full ? 7 : 1;
        vertices.pVertexAttributeDescriptions = attributes;
    }

    auto viewport = vk_struct<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    viewport.viewportCount = viewport.scissorCount = 1;
    const bool depth = d.depth_format != 0;
    std::vector<VkDynamicState> dynamic = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                           VK_DYNAMIC_STATE_BLEND_CONSTANTS};
    if (depth) {
        dynamic.push_back(VK_DYNAMIC_STATE_DEPTH_TEST_ENABLE);
        dynamic.push_back(VK_DYNAMIC_STATE_DEPTH_WRITE_ENABLE);
    }
    auto dynamic_state = vk_struct<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    dynamic_state.dynamicStateCount = u32(dynamic.size());
    dynamic_state.pDynamicStates = dynamic.data();

    auto raster = vk_struct<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.lineWidth = 1.0f;
    auto multisample = vk_struct<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    multisample.rasterizationSamples = VkSampleCountFlagBits(d.samples);
    auto depth_state = vk_struct<VkPipelineDepthStencilStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
    depth_state.depthCompareOp = VK_COMPARE_OP_LESS_OR_EQUAL;
    depth_state.minDepthBounds = 0.0f;
    depth_state.maxDepthBounds = 1.0f;
    const VkPipelineColorBlendAttachmentState attachment = vk_blend_state(d.blend);
    auto blend = vk_struct<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    blend.attachmentCount = 1;
    blend.pAttachments = &attachment;

    const VkFormat colour_format = VkFormat(d.colour_format);
    auto rendering = vk_struct<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachmentFormats = &colour_format;
    rendering.depthAttachmentFormat = VkFormat(d.depth_format);

    auto info = vk_struct<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
    info.pNext = &rendering;
    info.stageCount = 2;
    info.pStages = stages;
    info.pVertexInputState = &vertices;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = depth ? &depth_state : nullptr;
    info.pColorBlendState = &blend;
    info.pDynamicState = &dynamic_state;
    info.layout = d.layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    const VkResult r = vkCreateGraphicsPipelines(vkc.device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline);
    if (r != VK_SUCCESS) {
        vk_log_failure("graphics pipeline", r);
        return VK_NULL_HANDLE;
    }
    return pipeline;
}
