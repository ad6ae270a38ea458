// The context's staging buffer: 64 MB of host-visible memory mapped for the
// context's life, in two halves of 32 MB, one per frame slot. A piece is
// written by the CPU and read by the GPU in commands recorded into the same
// command buffer; each half is rewritten only after the GPU has finished with
// it.
#pragma once
#include <volk.h>

#include "runtime/types.h"

constexpr VkDeviceSize vk_staging_size = 0x4000000;

// 32 MB: no piece may be larger.
VkDeviceSize vk_staging_half_size();

struct StagingPiece {
    VkBuffer buffer = VK_NULL_HANDLE;  // none when the piece cannot be had
    VkDeviceSize offset = 0;
    u8* pointer = nullptr;
};
// A piece of `size` bytes (rounded up to 256) in the current half; when the
// rest of the half is too small the work so far is submitted and waited for
// and the piece starts the other half. A piece larger than a half, or one
// asked for without a context, is none.
StagingPiece vk_staging_alloc(VkDeviceSize size);

// Where a piece goes, worked out from the staging offset and the slot:
// whether the current half must be submitted first, and the piece's start.
struct StagingPlace {
    bool fits = false;         // false for a piece larger than a half
    bool submit_first = false;
    VkDeviceSize start = 0;
    VkDeviceSize end = 0;  // the staging offset after the piece
};
StagingPlace vk_staging_place(VkDeviceSize offset, u32 slot, VkDeviceSize size);

// The rows of a band copied through one staging piece: as many whole rows of
// `row_bytes` as fit in a half, at most `rows_left`.
s32 vk_staging_band_rows(VkDeviceSize row_bytes, s32 rows_left);

struct VulkanImage;
// Copies rows [y, y + rows) of 32-bit pixels (row_pitch bytes apart, tightly
// packed width x 4 bytes used) into the same rows of a colour image, through
// staging pieces of whole rows within a half. Open rendering is ended and the
// image moves to TRANSFER_DST_OPTIMAL (it stays there).
void vk_staging_upload_rows(VulkanImage& image, const u8* pixels, size_t row_pitch, s32 y, s32 rows);
// Reads rows [y, y + rows) of a 32-bit colour image into `out` (width x 4
// bytes a row, tightly packed), a band of whole rows at a time, waiting for
// the GPU after each band. Open rendering is ended and the image moves to
// TRANSFER_SRC_OPTIMAL (it stays there).
void vk_staging_read_rows(VulkanImage& image, s32 y, s32 rows, u8* out);
