// The Vulkan presentation: its start and end, and the picture drawn into the
// swapchain image through the scaler or the CRT filter, with FXAA after the
// scaler.
#include "render/vk_present.h"

#include <algorithm>

#include "render/last_frame.h"
#include "render/overlay_surface.h"
#include "render/present_ops.h"
#include "render/present_rect.h"
#include "render/present_time.h"
#include "render/shaders.h"
#include "render/vk_backend.h"
#include "render/vk_context.h"
#include "render/vk_pipeline.h"
#include "render/vk_present_state.h"
#include "render/vk_staging.h"
#include "runtime/log.h"

VkPresent vkp;

const PresentOps vk_present_ops = {
    vk_present_init,        vk_present_shutdown,        vk_present_set_vsync, vk_present_upload_frame,
    vk_present_frame,       vk_present_repeat_last,     vk_present_overlay_begin,
    vk_present_overlay_end, vk_present_overlay_picture, vk_present_finish,    vk_present_screenshot,
};

namespace {

// The scaler's and CRT filter's push constants.
struct PicturePush {
    float rect[4];
    float tex_size[2];
    float out_size[2];
    float lines;
    float time;
};
static_assert(sizeof(PicturePush) == 40);

VkSemaphore make_semaphore() {
    const auto info = vk_struct<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
    VkSemaphore s = VK_NULL_HANDLE;
    vkCreateSemaphore(vkc.device, &info, nullptr, &s);
    return s;
}

// The intermediate image FXAA reads, made anew only when the picture's
// whole-pixel size changes; false when it cannot be made.
bool fxaa_target(s32 width, s32 height) {
    VulkanImage& t = vkp.fxaa_image;
    if (t.image && t.width == width && t.height == height) return true;
    vk_image_destroy(t);
    if (!vk_image_create(t, width, height, vkp.format.format,
                         VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, 1, 1))
        return false;
    if (!vkp.intermediate_scaler) {
        PipelineDesc d;
        d.vertex = vkp.quad;
        d.fragment = vkp.scaler_module;
        d.layout = vkp.picture_layout;
        d.colour_format = vkp.format.format;
        vkp.intermediate_scaler = vk_graphics_pipeline(d);
    }
    return true;
}

}  // namespace

bool vk_present_init(SDL_Window* window) {
    vk_present_shutdown();
    present_window = window;
    if (!vk_context_init(window)) {
        vk_present_shutdown();
        return false;
    }
    vkp.quad = vk_shader_module(spirv_present_quad_vert, spirv_present_quad_vert_size);
    vkp.scaler_module = vk_shader_module(spirv_present_scaler_frag, spirv_present_scaler_frag_size);
    vkp.crt_module = vk_shader_module(spirv_present_crt_frag, spirv_present_crt_frag_size);
    vkp.fxaa_module = vk_shader_module(spirv_present_fxaa_frag, spirv_present_fxaa_frag_size);
    vkp.copy_module = vk_shader_module(spirv_present_copy_frag, spirv_present_copy_frag_size);
    vkp.picture_layout = vk_pipeline_layout(sizeof(PicturePush), 1);
    vkp.fxaa_layout = vk_pipeline_layout(8, 1);
    for (VkSemaphore& s : vkp.acquired_semaphores) s = make_semaphore();
    if (!vk_swapchain_create()) {
        log_line(log_host, "Vulkan: could not create the swapchain");
        vk_present_shutdown();
        return false;
    }
    if (!vkp.scaler || !vkp.crt || !vkp.fxaa || !vkp.copy) {
        vk_present_shutdown();
        return false;
    }
    return true;
}

void vk_present_shutdown() {
    if (vkc.device) {
        vk_submit_and_wait();
        vkDeviceWaitIdle(vkc.device);
        vk_backend_destroy();
        vk_swapchain_destroy();
        for (VulkanImage* image : {&vkp.fxaa_image, &vkp.frame, &vkp.overlay, &vkp.slots[0], &vkp.slots[1]})
            vk_image_destroy(*image);
        vk_present_destroy_pipelines();
        for (VkPipelineLayout layout : {vkp.picture_layout, vkp.fxaa_layout})
            vkDestroyPipelineLayout(vkc.device, layout, nullptr);
        for (VkShaderModule m : {vkp.quad, vkp.scaler_module, vkp.crt_module, vkp.fxaa_module, vkp.copy_module})
            vkDestroyShaderModule(vkc.device, m, nullptr);
        for (VkSemaphore s : vkp.acquired_semaphores) vkDestroySemaphore(vkc.device, s, nullptr);
        overlay_surface_free();
    }
    vk_context_shutdown();
    last_presented_picture = LastFrame{};
    vkp = VkPresent{};
    present_window = nullptr;
}

bool vk_present_set_vsync(bool on) {
    if (!vkc.device) return false;
    if (on != vkp.vsync) {
        vkp.vsync = on;
        vkp.recreate = true;
    }
    if (on) return true;
    const std::vector<VkPresentModeKHR> modes = vk_present_modes();
    return std::find(modes.begin(), modes.end(), VK_PRESENT_MODE_IMMEDIATE_KHR) != modes.end() ||
           std::find(modes.begin(), modes.end(), VK_PRESENT_MODE_MAILBOX_KHR) != modes.end();
}

void vk_present_upload_frame(const u32* pixels, s32 width, s32 height, const PresentOptions& options) {
    if (!vkc.device || width <= 0 || height <= 0) return;
    VulkanImage& f = vkp.frame;
    if (!f.image || f.width != width || f.height != height) {
        vk_image_destroy(f);
        if (!vk_image_create(f, width, height, VK_FORMAT_B8G8R8A8_UNORM,
                             VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, 1, 1)) {
            // Said once for each size that fails, not for every frame of a movie.
            if (vkp.failed_width != width || vkp.failed_height != height)
                log_line(log_gpu, "Vulkan: no frame image of %dx%d; the frame is skipped", width, height);
            vkp.failed_width = width;
            vkp.failed_height = height;
            return;
        }
        vk_image_register(f);
    }
    vk_staging_upload_rows(f, reinterpret_cast<const u8*>(pixels), size_t(width) * 4, 0, height);
    last_presented_picture = {true, f.id, width, height, 0, 0, width, height, height};
    vk_present_draw(f, width, height, 0, 0, width, height, height, options);
}

void vk_present_frame(u32 image, s32 texture_width, s32 texture_height, s32 x, s32 y, s32 w, s32 h, s32 lines,
                      const PresentOptions& options) {
    VulkanImage* source = vk_image_by_id(image);
    if (!vkc.device || !source) return;
    last_presented_picture = {true, image, texture_width, texture_height, x, y, w, h, lines};
    vk_present_draw(*source, texture_width, texture_height, x, y, w, h, lines, options);
}

void vk_present_repeat_last(const PresentOptions& options) {
    const LastFrame& f = last_presented_picture;
    VulkanImage* source = f.valid ? vk_image_by_id(f.image) : nullptr;
    if (source) {
        vk_present_draw(*source, f.texture_width, f.texture_height, f.x, f.y, f.w, f.h, f.lines, options);
        return;
    }
    if (VulkanImage* target = vk_present_acquire()) vk_present_clear(*target);  // a black window
}

void vk_present_draw(VulkanImage& image, s32 texture_width, s32 texture_height, s32 x, s32 y, s32 w, s32 h, s32 lines,
                     const PresentOptions& options) {
    VulkanImage* target = vk_present_acquire();
    if (!target) return;
    vk_present_clear(*target);  // the bars around the picture stay black
    present_aspect_rect(options.aspect, target->width, target->height);
    const PictureRect r = game_picture_rect;
    const PicturePush push{{float(x), float(y), float(w), float(h)},
                           {float(texture_width), float(texture_height)},
                           {r.w, r.h},
                           lines > 300 ? float(lines) * 0.5f : float(lines),
                           present_crt_seconds()};
    vk_end_rendering();
    vk_image_barrier(image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);

    if (options.fxaa && !options.crt) {
        const s32 iw = std::max(s32(r.w), 1), ih = std::max(s32(r.h), 1);
        if (!fxaa_target(iw, ih)) return;
        target = vk_present_acquire();  // a new intermediate image was waited for
        if (!target) return;
        VulkanImage& middle = vkp.fxaa_image;
        vk_begin_rendering(middle, nullptr);
        vk_present_viewport(0, 0, iw, ih, iw, ih);
        vk_present_quad(vkp.intermediate_scaler, vkp.picture_layout, image, &push, sizeof push);
        vk_end_rendering();
        vk_image_barrier(middle, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        vk_begin_rendering(*target, nullptr);
        vk_present_viewport(r, target->width, target->height);
        const float px[2] = {1.0f / float(iw), 1.0f / float(ih)};
        vk_present_quad(vkp.fxaa, vkp.fxaa_layout, middle, px, sizeof px);
        return;
    }
    vk_begin_rendering(*target, nullptr);
    vk_present_viewport(r, target->width, target->height);
    vk_present_quad(options.crt ? vkp.crt : vkp.scaler, vkp.picture_layout, image, &push, sizeof push);
}
