// The GPU's two ports: GP0 collects command words and runs each command once
// it is complete; GP1 sets the display registers; reading them gives GPUREAD
// and GPUSTAT.
#include <algorithm>

#include "devices/gpu.h"
#include "devices/gpu_pass_marks.h"
#include "devices/gpu_primitives.h"
#include "devices/gpu_state.h"
#include "devices/gpu_transfer.h"
#include "runtime/events.h"
#include "runtime/log.h"
#include "runtime/speculative_run.h"

namespace {

GpuDisplayState display_after_reset() {
    GpuDisplayState d{};
    d.range_x1 = 0x200;
    d.range_x2 = 0xC00;
    d.range_y1 = 0x10;
    d.range_y2 = 0x100;
    return d;
}

}  // namespace

alignas(64) u16 gpu_vram[vram_pixels];
// The display registers hold GP1(00h)'s values from the start.
GpuState gpu = [] {
    GpuState g{};
    g.display = display_after_reset();
    return g;
}();
u64 gpu_image_counter = 0;
u32 gpu_packet_tag = 0;
u32 gpu_word_tag = 0;
u32 gpu_ot_position = 0;

namespace {

bool polyline_terminator(u32 word) { return (word & 0xF000F000) == 0x50005000; }

void fifo_clear() {
    gpu.fifo.clear();
    gpu.expected = 0;
}

void gp0_execute() {
    const u32* w = gpu.fifo.data();
    const u32 cmd = w[0] >> 24;
    switch (cmd >> 5) {
        case 1: return gpu_draw_polygon(w);
        case 2: return gpu_draw_lines(w, gpu.fifo.size());
        case 3: return gpu_draw_rectangle(w);
        case 4: return gpu_copy(w);
        case 5: return gpu_upload_start(w);
        case 6: return gpu_download_start(w);
        default: break;
    }
    GpuDrawState& d = gpu.draw;
    const u32 v = w[0];
    switch (cmd) {
        case 0x00:
        case 0x01: return;
        case 0x02: return gpu_fill(w);
        case 0x1F: gpu.display.irq = 1; return;
        case 0xE1:
            d.page_x = (v & 0xF) * 64;
            d.page_y = (v & 0x10) * 16;
            d.semi_mode = (v >> 5) & 3;
            d.depth = ((v >> 7) & 3) == 3 ? 2 : (v >> 7) & 3;
            d.dither = (v >> 9) & 1;
            d.draw_to_display = (v >> 10) & 1;
            d.texture_disable = (v >> 11) & 1;
            d.flip_x = (v >> 12) & 1;
            d.flip_y = (v >> 13) & 1;
            d.texpage = v & 0x3FFF;
            return;
        case 0xE2:
            d.window_raw = v & 0xFFFFF;
            d.window_mask_x = v & 0x1F;
            d.window_mask_y = (v >> 5) & 0x1F;
            d.window_offset_x = (v >> 10) & 0x1F;
            d.window_offset_y = (v >> 15) & 0x1F;
            return;
        case 0xE3:
            d.area_x1 = s32(v & 0x3FF);
            d.area_y1 = s32((v >> 10) & 0x1FF);
            return;
        case 0xE4:
            d.area_x2 = s32(v & 0x3FF);
            d.area_y2 = s32((v >> 10) & 0x1FF);
            return;
        case 0xE5:
            d.offset_x = s32(v << 21) >> 21;
            d.offset_y = s32((v >> 11) << 21) >> 21;
            return;
        case 0xE6:
            d.set_mask = v & 1;
            d.check_mask = (v >> 1) & 1;
            gpu.mask_only = (v >> 2) & 1;
            return;
        default:
            if (log_enabled(log_gpu)) log_line(log_gpu, "unhandled GP0 %08X", v);
            return;
    }
}

}  // namespace

void gpu_registers_reset() {
    gpu.draw = GpuDrawState{};
    gpu.display = display_after_reset();
    fifo_clear();
    gpu.upload.active = 0;
    gpu.download.active = 0;
}

s64 gpu_command_word_count(u32 word) {
    const u32 cmd = word >> 24;
    switch (cmd >> 5) {
        case 1: {
            const s64 n = (word & (1u << 27)) ? 4 : 3;
            const s64 t = (word >> 26) & 1;
            const bool g = word & (1u << 28);
            return 1 + n * (1 + t) + (g ? n - 1 : 0);
        }
        case 2:
            if (word & (1u << 27)) return -1;
            return (word & (1u << 28)) ? 4 : 3;
        case 3: return 2 + ((word >> 26) & 1) + (((word >> 27) & 3) == 0 ? 1 : 0);
        case 4: return 4;
        case 5:
        case 6: return 3;
        default: return cmd == 0x02 ? 3 : 1;
    }
}

void gpu_device_reset() {
    std::fill(gpu_vram, gpu_vram + vram_pixels, u16(0));
    gpu = GpuState{};
    gpu_pass_marks = GpuPassMarks{};
    gpu_registers_reset();
    gpu_new_image_flag = 0;
}

void gpu_gp0_write(CpuContext*, u32 word) {
    if (gpu.upload.active) return gpu_upload_word(word);
    if (gpu.fifo.empty()) gpu.expected = gpu_command_word_count(word);
    if (gpu.fifo.size() < fifo_tag_slots) gpu.fifo_tags[gpu.fifo.size()] = gpu_word_tag;
    gpu.fifo.push_back(word);
    const s64 size = s64(gpu.fifo.size());
    const bool complete =
        gpu.expected < 0 ? (size >= 3 && polyline_terminator(word)) : size >= gpu.expected;
    if (!complete) return;
    gp0_execute();
    gpu.fifo.clear();
}

void gpu_bios_command(CpuContext* ctx, u32 word) {
    gpu_gp1_write(ctx, 0x01000000);  // reset the command buffer
    gpu_gp0_write(ctx, word);
}

void gpu_gp1_write(CpuContext*, u32 word) {
    GpuDisplayState& disp = gpu.display;
    const GpuDrawState& d = gpu.draw;
    switch ((word >> 24) & 0x3F) {
        case 0x00: return gpu_registers_reset();
        case 0x01:
            fifo_clear();
            gpu.upload.active = 0;
            return;
        case 0x02: disp.irq = 0; return;
        case 0x03: disp.enabled = (word & 1) ? 0 : 1; return;
        case 0x04: disp.dma_direction = word & 3; return;
        case 0x05:
            disp.start_x = word & 0x3FE;
            disp.start_y = (word >> 10) & 0x1FF;
            if (log_enabled(log_gpu)) log_line(log_gpu, "display start %d,%d", int(disp.start_x), int(disp.start_y));
            if (!in_speculative_run()) {
                gpu_new_image_flag = 1;
                gpu_image_counter++;
            }
            return;
        case 0x06:
            disp.range_x1 = word & 0xFFF;
            disp.range_x2 = (word >> 12) & 0xFFF;
            return;
        case 0x07:
            disp.range_y1 = word & 0x3FF;
            disp.range_y2 = (word >> 10) & 0x3FF;
            return;
        case 0x08: disp.mode = word & 0xFF; return;
        case 0x10:
            switch (word & 7) {
                case 2: gpu.read_latch = d.window_raw; break;
                case 3: gpu.read_latch = (u32(d.area_y1) << 10) | u32(d.area_x1); break;
                case 4: gpu.read_latch = (u32(d.area_y2) << 10) | u32(d.area_x2); break;
                case 5: gpu.read_latch = ((u32(d.offset_y) << 11) & 0x3FF800) | (u32(d.offset_x) & 0x7FF); break;
                case 7: gpu.read_latch = 2; break;
                default: break;
            }
            return;
        default:
            if (log_enabled(log_gpu)) log_line(log_gpu, "unhandled GP1 %08X", word);
            return;
    }
}

u32 gpu_read_data(CpuContext*) {
    if (gpu.download.active) return gpu_download_word();
    return gpu.read_latch;
}

u32 gpu_read_status() {
    const GpuDrawState& d = gpu.draw;
    const GpuDisplayState& disp = gpu.display;
    const u32 mode = disp.mode;
    u32 s = d.texpage & 0x7FF;
    s |= u32(d.set_mask) << 11;
    s |= u32(d.check_mask) << 12;
    s |= u32((mode & 0x20) ? 1 - gpu.interlace_field : 1) << 13;
    s |= u32(d.texture_disable) << 15;
    s |= ((mode >> 6) & 1) << 16;
    s |= (mode & 0x3F) << 17;
    s |= u32(disp.enabled ? 0 : 1) << 23;
    s |= u32(disp.irq) << 24;
    const u32 dir = disp.dma_direction & 3;
    const u32 request = dir == 0 ? 0 : dir == 3 ? gpu.download.active : 1;
    s |= request << 25;
    s |= 7u << 26;
    s |= dir << 29;
    const u32 line = scanline_current();
    if (line < 240) {
        const u32 bit = (mode & 0x24) == 0x24 ? gpu.interlace_field : (line & 1);
        s |= bit << 31;
    }
    return s;
}
