#include "devices/gpu_transfer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "devices/gpu_sink.h"
#include "devices/gpu_state.h"
#include "runtime/events.h"
#include "runtime/host.h"
#include "runtime/log.h"
#include "runtime/replacement_hooks.h"

namespace {

void decode_rect(u32 position, u32 size, GpuTransfer& t) {
    t.x = s32(position & 0x3FF);
    t.y = s32((position >> 16) & 0x1FF);
    t.width = s32(((size - 1) & 0x3FF) + 1);
    t.height = s32((((size >> 16) - 1) & 0x1FF) + 1);
    t.column = 0;
    t.row = 0;
    t.active = 1;
}

// Moves a transfer to its next pixel; false once it has passed the last one.
inline bool advance(GpuTransfer& t) {
    if (++t.column < t.width) return true;
    t.column = 0;
    if (++t.row < t.height) return true;
    t.active = 0;
    return false;
}

inline void upload_pixel(u16 pixel) {
    GpuTransfer& t = gpu.upload;
    u16& dst = vram_at(t.x + t.column, t.y + t.row);
    if (!(gpu.draw.check_mask && (dst & 0x8000))) dst = u16(pixel | (gpu.draw.set_mask ? 0x8000 : 0));
}

void upload_finished() {
    const GpuTransfer& t = gpu.upload;
    if (log_enabled(log_gpu)) log_line(log_gpu, "upload %d,%d %dx%d", t.x, t.y, t.width, t.height);
    gpu_sink.vram_written(t.x, t.y, t.width, t.height);
    replacement_hooks.dump_count_write(t.x, t.y, t.width, t.height);
    if (t.x + t.width >= 513 && t.height >= 2) replacement_hooks.vram_written(t.x, t.y, t.width, t.height);
    replacement_hooks.vram_changed(t.x, t.y, t.width, t.height);
    if (t.height >= 200) {
        gpu.large_upload_stamp = s64(host.emulated_frame_count());
        early_present_clear();
    }
    replacement_hooks.screens_upload(t.x, t.y, t.width, t.height);
    if (t.width >= 512 && t.height >= 240) replacement_hooks.screens_update(gpu_vram);
}

inline u16 download_pixel() {
    GpuTransfer& t = gpu.download;
    u16 p = vram_at(t.x + t.column, t.y + t.row);
    advance(t);
    return p;
}

// Scratch rows for copies, so that overlapping copies read the whole source first.
std::vector<u16> copy_buffer;

}  // namespace

void gpu_upload_start(const u32* w) {
    decode_rect(w[1], w[2], gpu.upload);
    gpu.stats.uploads++;
}

void gpu_upload_word(u32 word) {
    upload_pixel(u16(word));
    if (!advance(gpu.upload)) return upload_finished();
    upload_pixel(u16(word >> 16));
    if (!advance(gpu.upload)) upload_finished();
}

void gpu_upload_hand_over_partial() {
    const GpuTransfer& t = gpu.upload;
    if (!t.active) return;
    if (t.row > 0) gpu_sink.vram_synced(t.x, t.y, t.width, t.row);
    if (t.column > 0) gpu_sink.vram_synced(t.x, t.y + t.row, t.column, 1);
}

void gpu_download_start(const u32* w) {
    GpuTransfer& t = gpu.download;
    decode_rect(w[1], w[2], t);
    gpu_sink.vram_read_back(t.x, t.y, t.width, t.height);
}

u32 gpu_download_word() {
    u32 value = download_pixel();
    if (gpu.download.active) value |= u32(download_pixel()) << 16;
    gpu.read_latch = value;
    return value;
}

void gpu_fill(const u32* w) {
    const u16 colour = u16(((w[0] >> 3) & 0x1F) | (((w[0] >> 11) & 0x1F) << 5) | (((w[0] >> 19) & 0x1F) << 10));
    const s32 x = s32(w[1] & 0x3F0), y = s32(w[1] >> 16);
    const s32 width = s32(((w[2] & 0x3FF) + 15) & ~15u), height = s32((w[2] >> 16) & 0x1FF);
    gpu.stats.fills++;
    for (s32 r = 0; r < height; r++) {
        u16* row = gpu_vram + (u32((y + r) & 511) << 10);
        if (x + width <= vram_width) {
            std::fill(row + x, row + x + width, colour);
        } else {
            std::fill(row + x, row + vram_width, colour);
            std::fill(row, row + (x + width - vram_width), colour);
        }
    }
    gpu_sink.vram_filled(x, y & 0x1FF, width, height, colour);
}

void gpu_copy(const u32* w) {
    GpuTransfer src{}, dst{};
    decode_rect(w[1], w[3], src);
    decode_rect(w[2], w[3], dst);
    const s32 width = src.width, height = src.height;
    copy_buffer.resize(size_t(width) * size_t(height));
    for (s32 r = 0; r < height; r++) {
        const u16* row = gpu_vram + (u32((src.y + r) & 511) << 10);
        u16* out = copy_buffer.data() + size_t(r) * size_t(width);
        if (src.x + width <= vram_width) {
            std::memcpy(out, row + src.x, size_t(width) * 2);
        } else {
            for (s32 c = 0; c < width; c++) out[c] = row[(src.x + c) & 1023];
        }
    }
    const u16 set_bits = gpu.draw.set_mask ? 0x8000 : 0;
    const bool check = gpu.draw.check_mask;
    for (s32 r = 0; r < height; r++) {
        u16* row = gpu_vram + (u32((dst.y + r) & 511) << 10);
        const u16* in = copy_buffer.data() + size_t(r) * size_t(width);
        if (!check && !set_bits && dst.x + width <= vram_width) {
            std::memcpy(row + dst.x, in, size_t(width) * 2);
            continue;
        }
        for (s32 c = 0; c < width; c++) {
            u16& p = row[(dst.x + c) & 1023];
            if (!(check && (p & 0x8000))) p = u16(in[c] | set_bits);
        }
    }
    gpu_sink.vram_copied(src.x, src.y, dst.x, dst.y, width, height);
    replacement_hooks.screens_copy(src.x, src.y, dst.x, dst.y, width, height);
    replacement_hooks.dump_count_write(dst.x, dst.y, width, height);
    if (dst.x + width >= 513) replacement_hooks.vram_written(dst.x, dst.y, width, height);
    replacement_hooks.vram_changed(dst.x, dst.y, width, height);
}
