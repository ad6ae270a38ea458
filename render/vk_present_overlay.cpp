// The Vulkan presentation's end of the frame: the UI overlay and the two
// pictures blended over the picture, and the swapchain image read back for
// screenshots.
#include "render/overlay_surface.h"
#include "render/present_rect.h"
#include "render/screenshot_bmp.h"
#include "render/vk_context.h"
#include "render/vk_present.h"
#include "render/vk_present_state.h"
#include "render/vk_staging.h"
#include "runtime/log.h"

namespace {

bool make_picture_image(VulkanImage& image, s32 width, s32 height) {
    vk_image_destroy(image);
    return vk_image_create(image, width, height, VK_FORMAT_B8G8R8A8_UNORM,
                           VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, 1, 1);
}

// Draws the picture over the frame's image in the rectangle.
void draw_blended(VulkanImage& target, VulkanImage& picture, const PictureRect& r) {
    vk_end_rendering();
    vk_image_barrier(picture, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    vk_begin_rendering(target, nullptr);
    vk_present_viewport(r, target.width, target.height);
    vk_present_quad(vkp.copy, vkp.picture_layout, picture, nullptr, 0);
}

}  // namespace

SDL_Renderer* vk_present_overlay_begin() {
    if (!vkc.device) return nullptr;
    bool recreated = false;
    return overlay_surface_begin(recreated);
}

void vk_present_overlay_end() {
    if (!vkc.device || !overlay_surface.renderer) return;
    overlay_surface_flush();
    VulkanImage* target = vk_present_acquire();
    if (!target) return;
    VulkanImage& image = vkp.overlay;
    if (!image.image || image.width != overlay_surface.width || image.height != overlay_surface.height) {
        if (!make_picture_image(image, overlay_surface.width, overlay_surface.height)) return;
        vkp.overlay_bands.assign(overlay_surface.drawn.size(), 1);  // a new image holds anything
        target = vk_present_acquire();
        if (!target) return;
    }
    int pitch = 0;
    const u8* pixels = overlay_surface_pixels(pitch);
    overlay_surface_changed_rows(vkp.overlay_bands, [&](int y0, int y1) {
        vk_staging_upload_rows(image, pixels + size_t(y0) * size_t(pitch), size_t(pitch), y0, y1 - y0);
    });
    const PictureRect r = present_fit_4_3(float(target->width), float(target->height));
    draw_blended(*target, image, r);
}

void vk_present_overlay_picture(s32 slot, const u32* pixels, s32 width, s32 height, s32 x, s32 y, bool upload) {
    if (!vkc.device || width <= 0 || height <= 0) return;
    VulkanImage* target = vk_present_acquire();
    if (!target) return;
    vk_end_rendering();
    VulkanImage& image = vkp.slots[slot >= 1 ? 1 : 0];
    if (!image.image || image.width != width || image.height != height) {
        if (!make_picture_image(image, width, height)) return;
        target = vk_present_acquire();
        if (!target) return;
        upload = true;
    }
    if (upload) vk_staging_upload_rows(image, reinterpret_cast<const u8*>(pixels), size_t(width) * 4, 0, height);
    // y counts from the bottom, as in OpenGL.
    draw_blended(*target, image, PictureRect{float(x), float(y), float(width), float(height)});
}

u32 vk_swap_red_blue(u32 pixel) { return (pixel & 0xFF00FF00) | (pixel >> 16 & 0xFF) | (pixel & 0xFF) << 16; }

bool vk_present_read_window(std::vector<u32>& pixels, s32& width, s32& height) {
    width = height = 0;
    VulkanImage* image = vk_present_acquire();
    if (!image) return false;
    width = image->width;
    height = image->height;
    pixels.resize(size_t(width) * size_t(height));
    vk_staging_read_rows(*image, 0, height, reinterpret_cast<u8*>(pixels.data()));
    if (image->format == VK_FORMAT_R8G8B8A8_UNORM)
        for (u32& p : pixels) p = vk_swap_red_blue(p);
    // Later drawing goes on into the same image.
    vk_begin_rendering(*image, nullptr);
    return true;
}

bool vk_present_screenshot(const char* path) {
    std::vector<u32> pixels;
    s32 width = 0, height = 0;
    if (!vk_present_read_window(pixels, width, height)) {
        log_line(log_host, "screenshot %s failed", path);
        return false;
    }
    return screenshot_write_bmp(pixels.data(), width, height, path);
}
