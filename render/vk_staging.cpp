#include "render/vk_staging.h"

#include <algorithm>
#include <cstring>

#include "render/vk_context.h"
#include "render/vk_image.h"

VkDeviceSize vk_staging_half_size() { return vk_staging_size / 2; }

StagingPlace vk_staging_place(VkDeviceSize offset, u32 slot, VkDeviceSize size) {
    StagingPlace p;
    const VkDeviceSize half = vk_staging_half_size();
    const VkDeviceSize rounded = (size + 255) & ~VkDeviceSize(255);
    if (rounded > half) return p;
    p.fits = true;
    if (offset + rounded > VkDeviceSize(slot) * half + half) {
        p.submit_first = true;
        offset = VkDeviceSize(slot ^ 1) * half;
    }
    p.start = offset;
    p.end = offset + rounded;
    return p;
}

s32 vk_staging_band_rows(VkDeviceSize row_bytes, s32 rows_left) {
    if (row_bytes == 0) return rows_left;
    const VkDeviceSize fit = vk_staging_half_size() / row_bytes;
    return s32(std::min<VkDeviceSize>(fit, VkDeviceSize(std::max(rows_left, 0))));
}

StagingPiece vk_staging_alloc(VkDeviceSize size) {
    if (!vkc.staging_pointer) return {};
    StagingPlace p = vk_staging_place(vkc.staging_offset, vkc.slot, size);
    if (!p.fits) return {};
    if (p.submit_first) vk_submit_and_wait();
    p = vk_staging_place(vkc.staging_offset, vkc.slot, size);
    vkc.staging_offset = p.end;
    return {vkc.staging, p.start, vkc.staging_pointer + p.start};
}

void vk_staging_upload_rows(VulkanImage& image, const u8* pixels, size_t row_pitch, s32 y, s32 rows) {
    if (!vkc.device || !image.image || rows <= 0) return;
    const VkDeviceSize row_bytes = VkDeviceSize(image.width) * 4;
    vk_end_rendering();
    vk_image_barrier(image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    for (s32 done = 0; done < rows;) {
        const s32 band = vk_staging_band_rows(row_bytes, rows - done);
        if (band <= 0) return;
        const StagingPiece piece = vk_staging_alloc(row_bytes * VkDeviceSize(band));
        if (!piece.pointer) return;
        for (s32 r = 0; r < band; r++)
            std::memcpy(piece.pointer + VkDeviceSize(r) * row_bytes, pixels + size_t(done + r) * row_pitch, row_bytes);
        VkBufferImageCopy region{};
        region.bufferOffset = piece.offset;
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageOffset = {0, y + done, 0};
        region.imageExtent = {u32(image.width), u32(band), 1};
        vkCmdCopyBufferToImage(vk_command_buffer(), piece.buffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                               &region);
        done += band;
    }
}

void vk_staging_read_rows(VulkanImage& image, s32 y, s32 rows, u8* out) {
    if (!vkc.device || !image.image || rows <= 0) return;
    const VkDeviceSize row_bytes = VkDeviceSize(image.width) * 4;
    vk_end_rendering();
    vk_image_barrier(image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    for (s32 done = 0; done < rows;) {
        const s32 band = vk_staging_band_rows(row_bytes, rows - done);
        if (band <= 0) return;
        const StagingPiece piece = vk_staging_alloc(row_bytes * VkDeviceSize(band));
        if (!piece.pointer) return;
        VkBufferImageCopy region{};
        region.bufferOffset = piece.offset;
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageOffset = {0, y + done, 0};
        region.imageExtent = {u32(image.width), u32(band), 1};
        vkCmdCopyImageToBuffer(vk_command_buffer(), image.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, piece.buffer, 1,
                               &region);
        vk_submit_and_wait();
        std::memcpy(out + size_t(done) * row_bytes, piece.pointer, size_t(row_bytes) * size_t(band));
        done += band;
    }
}
