// The Vulkan back end's VRAM operations: fills, uploads, copies, read-back,
// the displayed picture, depth frames, the HD atlas and screen pictures.
#include <algorithm>
#include <cstring>
#include <vector>

#include "render/hw_renderer.h"
#include "render/hw_transfer_pieces.h"
#include "render/hw_renderer_state.h"
#include "render/vk_backend.h"
#include "render/vk_backend_state.h"
#include "render/vk_context.h"
#include "render/vk_pipeline.h"
#include "render/vk_staging.h"
#include "render/vram_pieces.h"
#include "runtime/replacement_hooks.h"

namespace {

// Uploads waiting to be drawn into the images: their pixels, converted, at
// their place in a scale-1 copy of VRAM, and the pieces. Many small uploads
// then cost one staging copy and one blit or draw per image instead of one each.
struct PendingUploads {
    std::vector<u32> mirror;
    std::vector<VramPiece> pieces;
    s32 x0 = 1024, y0 = 512, x1 = 0, y1 = 0;
};
PendingUploads pending;
constexpr size_t pending_limit = 4096;

constexpr VkImageSubresourceLayers colour_layer{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};

void stage_piece(s32 x, s32 y, s32 w, s32 h, const u16* vram) {
    PendingUploads& p = pending;
    p.mirror.resize(1024 * 512);
    for (s32 r = 0; r < h; r++) {
        const u16* row = vram + size_t(y + r) * 1024 + size_t(x);
        u32* out = p.mirror.data() + size_t(y + r) * 1024 + size_t(x);
        for (s32 c = 0; c < w; c++) out[c] = color15_to_rgba8(row[c]);
    }
    p.pieces.push_back(VramPiece{x, y, w, h, 0, 0});
    p.x0 = std::min(p.x0, x);
    p.y0 = std::min(p.y0, y);
    p.x1 = std::max(p.x1, x + w);
    p.y1 = std::max(p.y1, y + h);
    if (p.pieces.size() >= pending_limit) vk_apply_uploads();
}

// Draws the image into VRAM rectangles of the draw image (or the VRAM image)
// with the copy pipeline, all in one draw.
void draw_image_quads(VulkanImage& image, s32 offset_x, s32 offset_y, s32 scale, const VramPiece* rects, size_t count,
                      bool into_vram = false) {
    const VkPipeline pipeline = into_vram ? vkb.copy_vram_pipeline : vkb.copy_pipeline;
    if (count == 0 || !pipeline) return;
    const StagingPiece staged = vk_staging_alloc(VkDeviceSize(count) * 6 * sizeof(HwVertex));
    if (!staged.pointer) return;
    HwVertex* v = reinterpret_cast<HwVertex*>(staged.pointer);
    for (size_t i = 0; i < count; i++) {
        const VramPiece& r = rects[i];
        const float x0 = float(r.x), y0 = float(r.y), x1 = float(r.x + r.w), y1 = float(r.y + r.h);
        const float corners[6][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int k = 0; k < 6; k++) {
            v[i * 6 + size_t(k)] = HwVertex{};
            v[i * 6 + size_t(k)].x = corners[k][0];
            v[i * 6 + size_t(k)].y = corners[k][1];
        }
    }
    vk_end_rendering();
    vk_image_barrier(image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    // Without a descriptor set nothing is drawn.
    const VkDescriptorSet set = vk_image_descriptor(image, false);
    if (!set) return;
    if (into_vram) vk_begin_rendering(vkb.vram, nullptr);
    else vk_render_into_draw_image();
    const VkCommandBuffer cb = vk_command_buffer();
    const s32 n = hwr.scale;
    const VkViewport viewport{0, 0, float(n * 1024), float(n * 512), 0.0f, 1.0f};
    const VkRect2D scissor{{0, 0}, {u32(n * 1024), u32(n * 512)}};
    vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, vkb.copy_layout, 0, 1, &set, 0, nullptr);
    vkCmdSetViewport(cb, 0, 1, &viewport);
    vkCmdSetScissor(cb, 0, 1, &scissor);
    const float constants[4] = {};
    vkCmdSetBlendConstants(cb, constants);
    if (vkb.depth.image && !into_vram) {
        vkCmdSetDepthTestEnable(cb, VK_FALSE);
        vkCmdSetDepthWriteEnable(cb, VK_FALSE);
    }
    const VkCopyPush push{scale, 0, offset_x, offset_y};
    vkCmdPushConstants(cb, vkb.copy_layout, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof push,
                       &push);
    vkCmdBindVertexBuffers(cb, 0, 1, &staged.buffer, &staged.offset);
    vkCmdDraw(cb, u32(count * 6), 1, 0, 0);
}

// The buffer-to-image copy of rows of w x 4 bytes into a level of an image,
// in bands that each fit one staging half.
void upload_rows(VulkanImage& image, u32 level, s32 x, s32 y, s32 w, s32 h, const u8* rgba) {
    const VkDeviceSize row_bytes = VkDeviceSize(w) * 4;
    for (s32 done = 0; done < h;) {
        const s32 band = std::max(1, vk_staging_band_rows(row_bytes, h - done));
        const StagingPiece staged = vk_staging_alloc(row_bytes * VkDeviceSize(band));
        if (!staged.pointer) return;
        std::memcpy(staged.pointer, rgba + size_t(done) * size_t(row_bytes), size_t(row_bytes) * size_t(band));
        vk_end_rendering();
        vk_image_barrier(image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        VkBufferImageCopy region{};
        region.bufferOffset = staged.offset;
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1};
        region.imageOffset = {x, y + done, 0};
        region.imageExtent = {u32(w), u32(band), 1};
        vkCmdCopyBufferToImage(vk_command_buffer(), staged.buffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                               1, &region);
        done += band;
    }
}

}  // namespace

void vk_apply_uploads() {
    PendingUploads& p = pending;
    if (p.pieces.empty()) return;
    // The pieces' bounding box at scale 1 goes into the staging image (what
    // lies between the pieces there is never read) ...
    const s32 bw = p.x1 - p.x0, bh = p.y1 - p.y0;
    const StagingPiece staged = vk_staging_alloc(VkDeviceSize(bw) * VkDeviceSize(bh) * 4);
    if (!staged.pointer) {
        vk_drop_uploads();
        return;
    }
    for (s32 r = 0; r < bh; r++)
        std::memcpy(staged.pointer + size_t(r) * size_t(bw) * 4,
                    p.mirror.data() + size_t(p.y0 + r) * 1024 + size_t(p.x0), size_t(bw) * 4);
    VkBufferImageCopy region{};
    region.bufferOffset = staged.offset;
    region.imageSubresource = colour_layer;
    region.imageOffset = {p.x0, p.y0, 0};
    region.imageExtent = {u32(bw), u32(bh), 1};
    vk_end_rendering();
    vk_image_barrier(vkb.staging, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    vkCmdCopyBufferToImage(vk_command_buffer(), staged.buffer, vkb.staging.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                           1, &region);
    // ... and the copy pipeline draws every piece from there, scaled, into
    // both images: one draw each, however many pieces (a blit of thousands of
    // small regions costs far more on some drivers).
    const s32 n = hwr.scale;
    draw_image_quads(vkb.staging, 0, 0, n, p.pieces.data(), p.pieces.size(), true);
    draw_image_quads(vkb.staging, 0, 0, n, p.pieces.data(), p.pieces.size());
    vk_drop_uploads();
}

void vk_drop_uploads() {
    pending.pieces.clear();
    pending.x0 = 1024;
    pending.y0 = 512;
    pending.x1 = pending.y1 = 0;
}

void vk_draw_image_quad(VulkanImage& image, s32 offset_x, s32 offset_y, s32 scale, s32 x, s32 y, s32 w, s32 h) {
    const VramPiece rect{x, y, w, h, 0, 0};
    draw_image_quads(image, offset_x, offset_y, scale, &rect, 1);
}

void vk_backend_fill(s32 x, s32 y, s32 w, s32 h, u16 colour) {
    if (w <= 0 || h <= 0) return;
    vk_flush();
    const s32 n = hwr.scale;
    const u32 rgba = color15_to_rgba8(colour & 0x7FFF);
    // A fill that reaches past the right or bottom edge continues at the left
    // or top, as it does in the software VRAM.
    VramPiece pieces[4];
    const int count = vram_pieces(x, y, w, h, pieces);
    VkClearRect rects[4];
    for (int i = 0; i < count; i++) {
        const VramPiece& p = pieces[i];
        rects[i] = VkClearRect{{{p.x * n, p.y * n}, {u32(p.w * n), u32(p.h * n)}}, 0, 1};
    }
    VkClearAttachment clear{};
    clear.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    clear.colorAttachment = 0;
    clear.clearValue.color = {{float(rgba & 0xFF) / 255.0f, float((rgba >> 8) & 0xFF) / 255.0f,
                               float((rgba >> 16) & 0xFF) / 255.0f, 0.0f}};
    vk_render_into_draw_image();
    vkCmdClearAttachments(vk_command_buffer(), 1, &clear, u32(count), rects);
    for (int i = 0; i < count; i++) {
        const VramPiece& p = pieces[i];
        hwr_mark_drawn(p.x, p.y, p.x + p.w, p.y + p.h);
    }
}

void vk_backend_upload(s32 x, s32 y, s32 w, s32 h, const u16* vram) {
    // Earlier uploads may go on waiting while no batch has to be drawn in between.
    if (!hwr.batch.empty()) vk_flush();
    hwr_upload_pieces(x, y, w, h, vram, vk_flush_resolve, stage_piece);
}

void vk_backend_upload_all(const u16* vram) {
    vk_flush();
    stage_piece(0, 0, 1024, 512, vram);
    vk_apply_uploads();
    hwr.drawn.valid = false;
}

void vk_backend_copy(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h) {
    if (w < 1 || h < 1) return;
    // Both rectangles wrap at VRAM's edges, as in the software VRAM.
    VramCopyPiece pieces[9];
    const int count = vram_copy_pieces(src_x, src_y, dst_x, dst_y, w, h, pieces);
    if (hwr_copy_source_drawn(pieces, count)) vk_flush_resolve();
    else vk_flush();
    const s32 n = hwr.scale;
    for (int i = 0; i < count; i++) {
        const VramCopyPiece& p = pieces[i];
        if (vkb.samples == 1) {
            vk_end_rendering();
            vk_image_barrier(vkb.vram, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
            vk_image_barrier(vkb.draw, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
            const VkImageCopy region{colour_layer, {p.src_x * n, p.src_y * n, 0}, colour_layer,
                                     {p.dst_x * n, p.dst_y * n, 0}, {u32(p.w * n), u32(p.h * n), 1}};
            vkCmdCopyImage(vk_command_buffer(), vkb.vram.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, vkb.draw.image,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
        } else {
            vk_draw_image_quad(vkb.vram, (p.dst_x - p.src_x) * n, (p.dst_y - p.src_y) * n, 1, p.dst_x, p.dst_y, p.w,
                               p.h);
        }
    }
    for (int i = 0; i < count; i++) {
        const VramCopyPiece& p = pieces[i];
        hwr_mark_drawn(p.dst_x, p.dst_y, p.dst_x + p.w, p.dst_y + p.h);
    }
}

void vk_backend_readback(s32 x, s32 y, s32 w, s32 h, u16* vram) {
    VramPiece pieces[4];
    const int count = vram_pieces(x, y, w, h, pieces);
    if (count == 0) return;
    vk_flush_resolve();
    // Each VRAM pixel takes the top-left sample of its N x N block, as the
    // OpenGL back end reads it: the first image row of every VRAM line is
    // copied out (at most 9 x 1024 x 512 x 4 bytes, within one staging half)
    // and every N-th pixel of it taken.
    const s32 n = hwr.scale;
    VkDeviceSize bytes = 0;
    for (int i = 0; i < count; i++) bytes += VkDeviceSize(pieces[i].w) * VkDeviceSize(n) * VkDeviceSize(pieces[i].h) * 4;
    const StagingPiece staged = vk_staging_alloc(bytes);
    if (!staged.pointer) return;
    std::vector<VkBufferImageCopy> regions;
    VkDeviceSize offset = staged.offset;
    for (int i = 0; i < count; i++) {
        const VramPiece& p = pieces[i];
        for (s32 r = 0; r < p.h; r++) {
            VkBufferImageCopy c{};
            c.bufferOffset = offset;
            c.imageSubresource = colour_layer;
            c.imageOffset = {p.x * n, (p.y + r) * n, 0};
            c.imageExtent = {u32(p.w * n), 1, 1};
            regions.push_back(c);
            offset += VkDeviceSize(p.w) * VkDeviceSize(n) * 4;
        }
    }
    vk_end_rendering();
    vk_image_barrier(vkb.vram, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    vkCmdCopyImageToBuffer(vk_command_buffer(), vkb.vram.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, staged.buffer,
                           u32(regions.size()), regions.data());
    vk_submit_and_wait();
    const u8* row = staged.pointer;
    for (int i = 0; i < count; i++) {
        const VramPiece& p = pieces[i];
        for (s32 r = 0; r < p.h; r++, row += size_t(p.w) * size_t(n) * 4) {
            u16* out = vram + size_t(p.y + r) * 1024 + size_t(p.x);
            for (s32 c = 0; c < p.w; c++) {
                const u8* v = row + size_t(c) * size_t(n) * 4;
                const u32 r5 = (u32(v[0]) * 31 + 127) / 255, g5 = (u32(v[1]) * 31 + 127) / 255,
                          b5 = (u32(v[2]) * 31 + 127) / 255;
                out[c] = u16(r5 | (g5 << 5) | (b5 << 10) | (u32(v[3] >> 7) << 15));
            }
        }
    }
}

u32 vk_backend_display_image(s32 x, s32 y, s32 w, s32 h, s32& out_x, s32& out_y, s32& out_w, s32& out_h) {
    vk_flush_resolve();
    const s32 n = hwr.scale;
    w = std::clamp(w, 1, 1024);
    h = std::clamp(h, 1, 512);
    x &= 1023;
    y &= 511;
    vk_end_rendering();
    if (x + w <= 1024 && y + h <= 512) {
        vk_image_barrier(vkb.vram, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        out_x = x * n;
        out_y = y * n;
        out_w = w * n;
        out_h = h * n;
        return vkb.vram.id;
    }
    // The display area reaches past an edge: the picture is put together in an
    // image of its own, wrapping as the console's display does.
    if (!vkb.display.image) {
        if (!vk_image_create(vkb.display, n * 1024, n * 512, VK_FORMAT_R8G8B8A8_UNORM,
                             VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                                 VK_IMAGE_USAGE_SAMPLED_BIT,
                             1, 1))
            return 0;
        vk_image_register(vkb.display);
    }
    VramPiece pieces[4];
    const int count = vram_pieces(x, y, w, h, pieces);
    VkImageCopy regions[4];
    for (int i = 0; i < count; i++) {
        const VramPiece& p = pieces[i];
        regions[i] = VkImageCopy{colour_layer, {p.x * n, p.y * n, 0}, colour_layer, {p.dx * n, p.dy * n, 0},
                                 {u32(p.w * n), u32(p.h * n), 1}};
    }
    vk_image_barrier(vkb.vram, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    vk_image_barrier(vkb.display, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    vkCmdCopyImage(vk_command_buffer(), vkb.vram.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, vkb.display.image,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, u32(count), regions);
    vk_image_barrier(vkb.display, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    vk_image_barrier(vkb.vram, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    out_x = 0;
    out_y = 0;
    out_w = w * n;
    out_h = h * n;
    return vkb.display.id;
}

void vk_backend_clear_depth() {
    if (hwr.scale == 0) return;
    // What is batched belongs to the depth frame that ends here.
    vk_flush();
    vkb.depth_cleared = false;
}

bool vk_backend_depth_cleared() { return vkb.depth_cleared; }

bool vk_backend_has_depth() { return vkb.depth.image != VK_NULL_HANDLE && hwr.scale != 0; }

bool vk_backend_upload_hd(s32 level, s32 x, s32 y, s32 w, s32 h, const u8* rgba) {
    if (x < 0 || y < 0 || level < 0 || level > 2 || hwr.scale == 0 || w <= 0 || h <= 0) return false;
    if (x + w > (8192 >> level) || y + h > (4096 >> level)) return false;
    vk_flush();
    if (!vkb.hd.image) {
        // Readable too, so that what it holds can be checked.
        if (!vk_image_create(vkb.hd, 8192, 4096, VK_FORMAT_R8G8B8A8_UNORM,
                             VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                                 VK_IMAGE_USAGE_SAMPLED_BIT,
                             1, 3))
            return false;
        // What no picture covers reads as transparent.
        vk_end_rendering();
        vk_image_barrier(vkb.hd, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        const VkClearColorValue zero{};
        const VkImageSubresourceRange all{VK_IMAGE_ASPECT_COLOR_BIT, 0, 3, 0, 1};
        vkCmdClearColorImage(vk_command_buffer(), vkb.hd.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1, &all);
    }
    upload_rows(vkb.hd, u32(level), x, y, w, h, rgba);
    return true;
}

void vk_backend_show_screen(s32 x, s32 y, s32 w, s32 h, const u8* rgba) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || hwr.scale == 0 || x + w > 1024 || y + h > 512) return;
    if (hwr_drawn_overlaps(x, y, x + w, y + h)) vk_flush_resolve();
    else vk_flush();
    const s32 n = hwr.scale;
    VulkanImage picture;
    if (!vk_image_create(picture, w * n, h * n, VK_FORMAT_R8G8B8A8_UNORM,
                         VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, 1, 1))
        return;
    upload_rows(picture, 0, 0, 0, w * n, h * n, rgba);
    vk_draw_image_quad(picture, x * n, y * n, 1, x, y, w, h);
    vk_image_destroy(picture);
    hwr_mark_drawn(x, y, x + w, y + h);
}
