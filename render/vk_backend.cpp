// Start, shut-down and batch drawing of the Vulkan back end.
#include "render/vk_backend.h"

#include <algorithm>

#include "render/hw_blend.h"
#include "render/hw_renderer_state.h"
#include "render/hwr_backend.h"
#include "render/msaa_budget.h"
#include "render/shaders.h"
#include "render/vk_backend_state.h"
#include "render/vk_context.h"
#include "render/vk_pipeline.h"
#include "render/vk_staging.h"
#include "runtime/log.h"
#include "runtime/replacement_hooks.h"

VkBackend vkb;

const HwrBackendOps vk_backend_ops = {
    vk_backend_init,        vk_backend_shutdown,  vk_backend_fill,      vk_backend_upload,
    vk_backend_upload_all,  vk_backend_copy,      vk_backend_readback,  vk_backend_display_image,
    vk_backend_clear_depth, vk_backend_has_depth, vk_backend_upload_hd, vk_backend_show_screen,
};

namespace {

constexpr u32 colour_format = VK_FORMAT_R8G8B8A8_UNORM;
constexpr int draw_states[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10};

bool make_once() {
    if (vkb.draw_layout) return true;
    vkb.draw_vert = vk_shader_module(spirv_hw_draw_vert, spirv_hw_draw_vert_size);
    vkb.draw_frag = vk_shader_module(spirv_hw_draw_frag, spirv_hw_draw_frag_size);
    vkb.copy_vert = vk_shader_module(spirv_hw_copy_vert, spirv_hw_copy_vert_size);
    vkb.copy_frag = vk_shader_module(spirv_hw_copy_frag, spirv_hw_copy_frag_size);
    vkb.copy_layout = vk_pipeline_layout(sizeof(VkCopyPush), 1);
    vk_image_create(vkb.staging, 1024, 512, colour_format,
                    VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, 1,
                    1);
    // The draw layout last: it marks the objects as made.
    vkb.draw_layout = vk_pipeline_layout(sizeof(VkDrawPush), 2);
    if (vkb.draw_vert && vkb.draw_frag && vkb.copy_vert && vkb.copy_frag && vkb.copy_layout && vkb.staging.image &&
        vkb.draw_layout)
        return true;
    vk_backend_destroy();
    return false;
}

// The size of the largest device-local memory heap.
u64 device_local_bytes() {
    u64 largest = 0;
    for (u32 i = 0; i < vkc.memory.memoryHeapCount; i++)
        if (vkc.memory.memoryHeaps[i].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT)
            largest = std::max<u64>(largest, vkc.memory.memoryHeaps[i].size);
    return largest;
}

void make_pipelines() {
    PipelineDesc d;
    d.layout = vkb.draw_layout;
    d.vertex = vkb.draw_vert;
    d.fragment = vkb.draw_frag;
    d.colour_format = colour_format;
    d.samples = u32(vkb.samples);
    d.vertex_input = vk_vertices_full;
    d.depth_format = vkb.depth.image ? VK_FORMAT_D32_SFLOAT : 0;
    for (int state : draw_states) {
        d.blend = u32(state);
        vkb.draw_pipelines[state] = vk_graphics_pipeline(d);
    }
    d.layout = vkb.copy_layout;
    d.vertex = vkb.copy_vert;
    d.fragment = vkb.copy_frag;
    d.blend = 0;
    d.vertex_input = 2;  // the position alone
    vkb.copy_pipeline = vk_graphics_pipeline(d);
    d.samples = 1;
    d.depth_format = 0;
    vkb.copy_vram_pipeline = vk_graphics_pipeline(d);
}

void destroy_pipelines() {
    for (VkPipeline& p : vkb.draw_pipelines) {
        if (p) vkDestroyPipeline(vkc.device, p, nullptr);
        p = VK_NULL_HANDLE;
    }
    for (VkPipeline* p : {&vkb.copy_pipeline, &vkb.copy_vram_pipeline}) {
        if (*p) vkDestroyPipeline(vkc.device, *p, nullptr);
        *p = VK_NULL_HANDLE;
    }
}

void clear_colour(VulkanImage& image) {
    vk_end_rendering();
    vk_image_barrier(image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    const VkClearColorValue zero{};
    const VkImageSubresourceRange all{VK_IMAGE_ASPECT_COLOR_BIT, 0, VK_REMAINING_MIP_LEVELS, 0, 1};
    vkCmdClearColorImage(vk_command_buffer(), image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1, &all);
}

// The images the draw program samples, in the layout it samples them in.
void sampled_images_ready() {
    for (VulkanImage* image : {&vkb.vram, &vkb.hd}) {
        if (!image->image || image->layout == VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL) continue;
        vk_end_rendering();
        vk_image_barrier(*image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    }
}

}  // namespace

u32 vk_batch_piece_vertices() {
    return u32(vk_staging_half_size() / sizeof(HwVertex)) / 3 * 3;
}

void vk_render_into_draw_image() { vk_begin_rendering(vkb.draw, vkb.depth.image ? &vkb.depth : nullptr); }

bool vk_backend_init(s32 scale) {
    if (!vk_context_ready()) return false;
    hwr.flush = vk_flush;
    hwr.hazard = vk_flush_resolve;
    if (!make_once()) return false;
    vk_backend_shutdown();
    const s32 n = std::clamp(scale, 1, 9);
    const s32 width = n * 1024, height = n * 512;
    if (!vk_image_create(vkb.vram, width, height, colour_format,
                         VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                             VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT,
                         1, 1)) {
        log_line(log_gpu, "Vulkan renderer: %dx VRAM image not supported", n);
        return false;
    }
    vk_image_register(vkb.vram);
    const u64 heap = device_local_bytes();
    const u64 budget = msaa_budget_bytes(s64(heap / 1024));
    log_line(log_gpu, "Vulkan: %llu MB video memory, MSAA image up to %llu MB", (unsigned long long)(heap >> 20),
             (unsigned long long)(budget >> 20));
    s32 m = msaa_first_listed(hwr.msaa_request, vkc.limits.framebufferColorSampleCounts, n, budget);
    const VkImageUsageFlags draw_usage =
        VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    while (!vk_image_create(vkb.draw, width, height, colour_format, draw_usage, u32(m), 1)) {
        if (m <= 1) {
            log_line(log_gpu, "Vulkan renderer: %dx draw image not supported", n);
            vk_image_destroy(vkb.vram);
            return false;
        }
        m = msaa_next_try(m);
    }
    vkb.samples = m;
    if (!vk_image_create(vkb.depth, width, height, VK_FORMAT_D32_SFLOAT, VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT,
                         u32(m), 1))
        log_line(log_gpu, "Vulkan renderer: no depth buffer (Z-buffer off)");
    vkb.depth_cleared = false;
    make_pipelines();
    clear_colour(vkb.draw);
    clear_colour(vkb.vram);
    hwr_backend_started(n, m, vk_flush, vk_flush_resolve);
    log_line(log_gpu, "Vulkan renderer: %dx (%dx%d VRAM), %dx MSAA", n, width, height, m);
    return true;
}

void vk_backend_shutdown() {
    if (hwr.scale == 0 || !vkc.device) return;
    vk_submit_and_wait();
    vkDeviceWaitIdle(vkc.device);
    for (VulkanImage* image : {&vkb.draw, &vkb.vram, &vkb.depth, &vkb.display}) vk_image_destroy(*image);
    if (vkb.hd.image) {
        vk_image_destroy(vkb.hd);
        replacement_hooks.textures_forget();
    }
    destroy_pipelines();
    vkb.samples = 1;
    vk_drop_uploads();
    hwr_backend_stopped();
}

void vk_backend_destroy() {
    if (!vk_context_ready()) return;
    vk_backend_shutdown();
    vk_image_destroy(vkb.staging);
    for (VkShaderModule m : {vkb.draw_vert, vkb.draw_frag, vkb.copy_vert, vkb.copy_frag})
        if (m) vkDestroyShaderModule(vkc.device, m, nullptr);
    for (VkPipelineLayout l : {vkb.draw_layout, vkb.copy_layout})
        if (l) vkDestroyPipelineLayout(vkc.device, l, nullptr);
    vkb = VkBackend{};
}

void vk_flush() {
    vk_apply_uploads();
    if (hwr.batch.empty()) return;
    sampled_images_ready();
    vk_render_into_draw_image();
    if (vkb.depth.image && hwr.key.ztest != 0 && !vkb.depth_cleared) {
        VkClearAttachment clear{};
        clear.aspectMask = VK_IMAGE_ASPECT_DEPTH_BIT;
        clear.clearValue.depthStencil = {1.0f, 0};
        const VkClearRect all{{{0, 0}, {u32(vkb.draw.width), u32(vkb.draw.height)}}, 0, 1};
        vkCmdClearAttachments(vk_command_buffer(), 1, &clear, 1, &all);
        vkb.depth_cleared = true;
    }
    vk_draw_batch(hwr.batch.data(), u32(hwr.batch.size()), hwr.key, hwr.filter, 0, 0, 1024, 512);
    hwr.batch.clear();
}

void vk_flush_resolve() {
    vk_flush();
    DrawnRect& d = hwr.drawn;
    if (!d.valid) return;
    const s32 n = hwr.scale;
    vk_end_rendering();
    vk_image_barrier(vkb.draw, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    vk_image_barrier(vkb.vram, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    const VkImageSubresourceLayers layer{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    const VkOffset3D at{d.x0 * n, d.y0 * n, 0};
    const VkExtent3D extent{u32((d.x1 - d.x0) * n), u32((d.y1 - d.y0) * n), 1};
    if (vkb.samples == 1) {
        const VkImageCopy region{layer, at, layer, at, extent};
        vkCmdCopyImage(vk_command_buffer(), vkb.draw.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, vkb.vram.image,
                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    } else {
        const VkImageResolve region{layer, at, layer, at, extent};
        vkCmdResolveImage(vk_command_buffer(), vkb.draw.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, vkb.vram.image,
                          VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    }
    d.valid = false;
}

void vk_draw_batch(const HwVertex* vertices, u32 count, const HwBatchKey& key, u8 filter, s32 tx, s32 ty, s32 tw,
                   s32 th) {
    if (count == 0 || !vkc.colour_target) return;
    const s32 n = hwr.scale;
    if (tw <= 0 || th <= 0) {
        tw = 1024;
        th = 512;
    }
    VulkanImage* const colour = vkc.colour_target;
    VulkanImage* const depth = vkc.depth_target;
    // A draw whose image cannot be had as a descriptor set is skipped rather
    // than drawn with none bound.
    const VkDescriptorSet vram_set = vk_image_descriptor(vkb.vram, false);
    const VkDescriptorSet hd_set = vk_image_descriptor(vkb.hd.image ? vkb.hd : vkb.vram, true);
    if (!vram_set || !hd_set) return;

    VkViewport viewport{0, 0, float(n * tw), float(n * th), 0.0f, 1.0f};
    // An empty draw area (x1 < x0) gives an empty scissor; a Vulkan scissor
    // cannot start left of or above the image.
    s32 sx = n * (key.area[0] - tx), sy = n * (key.area[1] - ty);
    s32 sw = n * std::max(0, key.area[2] - key.area[0] + 1), sh = n * std::max(0, key.area[3] - key.area[1] + 1);
    if (sx < 0) {
        sw = std::max(0, sw + sx);
        sx = 0;
    }
    if (sy < 0) {
        sh = std::max(0, sh + sy);
        sy = 0;
    }
    const VkRect2D scissor{{sx, sy}, {u32(sw), u32(sh)}};
    const HwPassPlan plan = hw_pass_plan(key);
    VkDrawPush push{n, 0, key.set_mask, filter, {key.texwin[0], key.texwin[1], key.texwin[2], key.texwin[3]},
                    {float(tx), float(ty), float(tw), float(th)}};
    const float constants[4] = {0.0f, 0.0f, 0.0f, plan.constant_alpha};
    const u32 piece_limit = vk_batch_piece_vertices();
    for (int pass = 0; pass < plan.passes; pass++) {
        const int state = pass == 0 ? plan.first_state : plan.second_state;
        const VkPipeline pipeline = vkb.draw_pipelines[state];
        if (!pipeline) return;
        push.pass = plan.passes == 2 ? pass + 1 : 0;
        // A batch larger than one staging half goes in pieces of whole triangles.
        for (u32 first = 0; first < count; first += piece_limit) {
            const u32 piece = std::min(piece_limit, count - first);
            const StagingPiece staged = vk_staging_alloc(VkDeviceSize(piece) * sizeof(HwVertex));
            if (!staged.pointer) return;
            std::copy(vertices + first, vertices + first + piece, reinterpret_cast<HwVertex*>(staged.pointer));
            // The allocation may have submitted the work so far, which ends rendering.
            vk_begin_rendering(*colour, depth);
            const VkCommandBuffer cb = vk_command_buffer();
            vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
            const VkDescriptorSet sets[2] = {vram_set, hd_set};
            vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, vkb.draw_layout, 0, 2, sets, 0, nullptr);
            vkCmdSetViewport(cb, 0, 1, &viewport);
            vkCmdSetScissor(cb, 0, 1, &scissor);
            vkCmdSetBlendConstants(cb, constants);
            if (vkb.depth.image) {
                vkCmdSetDepthTestEnable(cb, key.ztest != 0 && depth ? VK_TRUE : VK_FALSE);
                vkCmdSetDepthWriteEnable(cb, key.ztest == 1 && depth ? VK_TRUE : VK_FALSE);
            }
            vkCmdPushConstants(cb, vkb.draw_layout, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0,
                               sizeof push, &push);
            vkCmdBindVertexBuffers(cb, 0, 1, &staged.buffer, &staged.offset);
            vkCmdDraw(cb, piece, 1, 0, 0);
        }
    }
}
