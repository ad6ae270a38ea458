// The 'GPU ' save-state section: video memory, both register blocks, the
// interlace field, the command being collected, both transfers and the GPUREAD
// latch. A section read from a file is checked whole before any of it is
// used; a bad one clears the stream's ok flag and leaves the GPU as it was.
#include <algorithm>
#include <vector>

#include "devices/gpu.h"
#include "devices/gpu_state.h"
#include "devices/gpu_transfer.h"
#include "devices/gpu_sink.h"
#include "runtime/replacement_hooks.h"
#include "runtime/state_stream.h"

u8 rewind_serializing = 0;

namespace {

constexpr u32 section_tag = state_tag_value("GPU ");
constexpr size_t vram_bytes = sizeof(u16) * vram_pixels;

struct RegisterImage {
    GpuDrawState draw;
    GpuDisplayState display;
    u8 interlace_field;
    std::vector<u32> fifo;
    s64 expected;
    GpuTransfer upload;
    GpuTransfer download;
    u32 read_latch;
};

void write_registers(StateStream& s) {
    state_value(s, gpu.draw);
    state_value(s, gpu.display);
    state_value(s, gpu.interlace_field);
    u32 count = u32(gpu.fifo.size());
    state_count(s, count, ~u32(0), 4);
    state_bytes(s, gpu.fifo.data(), size_t(count) * 4);
    state_value(s, gpu.expected);
    state_value(s, gpu.upload);
    state_value(s, gpu.download);
    state_value(s, gpu.read_latch);
}

// A FIFO count larger than what remains stops the reading there.
void read_registers(StateStream& s, RegisterImage& r) {
    state_value(s, r.draw);
    state_value(s, r.display);
    state_value(s, r.interlace_field);
    u32 count = 0;
    if (!state_count(s, count, ~u32(0), 4)) return;
    r.fifo.assign(count, 0);
    state_bytes(s, r.fifo.data(), size_t(count) * 4);
    state_value(s, r.expected);
    state_value(s, r.upload);
    state_value(s, r.download);
    state_value(s, r.read_latch);
}

bool inside(s32 v, s32 lo, s32 hi) { return v >= lo && v <= hi; }

bool transfer_valid(const GpuTransfer& t) {
    if (!t.active) return true;
    return inside(t.x, 0, vram_width - 1) && inside(t.y, 0, vram_height - 1) && inside(t.width, 1, vram_width) &&
           inside(t.height, 1, vram_height) && inside(t.column, 0, t.width - 1) && inside(t.row, 0, t.height - 1);
}

// Every value the GPU indexes video memory or a table with must be one that
// the registers can hold; a collected command must be one the FIFO could hold.
bool registers_valid(const RegisterImage& r) {
    const GpuDrawState& d = r.draw;
    if (!inside(d.area_x1, 0, vram_width - 1) || !inside(d.area_x2, 0, vram_width - 1) ||
        !inside(d.area_y1, 0, vram_height - 1) || !inside(d.area_y2, 0, vram_height - 1))
        return false;
    if (!inside(d.offset_x, -1024, 1023) || !inside(d.offset_y, -1024, 1023)) return false;
    if (d.page_x > 960 || d.page_x % 64 != 0 || (d.page_y != 0 && d.page_y != 256)) return false;
    if (d.semi_mode > 3 || d.depth > 2) return false;
    if (d.window_mask_x > 31 || d.window_mask_y > 31 || d.window_offset_x > 31 || d.window_offset_y > 31) return false;
    const GpuDisplayState& disp = r.display;
    if (disp.start_x >= u32(vram_width) || disp.start_y >= u32(vram_height) || disp.dma_direction > 3) return false;
    if (r.interlace_field > 1) return false;
    if (!r.fifo.empty()) {
        const s64 need = gpu_command_word_count(r.fifo[0]);
        if (r.expected != need) return false;
        if (need > 0 && s64(r.fifo.size()) >= need) return false;
    }
    return transfer_valid(r.upload) && transfer_valid(r.download);
}

struct SectionImage {
    std::vector<u16> vram = std::vector<u16>(vram_pixels);
    RegisterImage registers{};
};

void read_section(StateStream& s, SectionImage& image) {
    state_tag(s, section_tag);  // a wrong tag still lets the rest be read
    state_bytes(s, image.vram.data(), vram_bytes);
    read_registers(s, image.registers);
}

void apply_registers(RegisterImage& r) {
    gpu.draw = r.draw;
    gpu.display = r.display;
    gpu.interlace_field = r.interlace_field;
    gpu.fifo = std::move(r.fifo);
    for (u32& tag : gpu.fifo_tags) tag = 0;
    gpu.expected = r.expected;
    gpu.upload = r.upload;
    gpu.download = r.download;
    gpu.read_latch = r.read_latch;
}

// After a rewind step: tells the renderers only the smallest rectangle that
// holds every changed pixel.
void rewind_changes(const std::vector<u16>& before) {
    s32 top = -1, bottom = -1, left = vram_width, right = -1;
    for (s32 y = 0; y < vram_height; y++) {
        const u16* a = before.data() + size_t(y) * vram_width;
        const u16* b = gpu_vram + size_t(y) * vram_width;
        s32 first = 0;
        while (first < vram_width && a[first] == b[first]) first++;
        if (first == vram_width) continue;
        s32 last = vram_width - 1;
        while (a[last] == b[last]) last--;
        if (top < 0) top = y;
        bottom = y;
        if (first < left) left = first;
        if (last > right) right = last;
    }
    if (top < 0) return;
    const s32 w = right - left + 1, h = bottom - top + 1;
    gpu_sink.vram_written(left, top, w, h);
    if (left + w >= 513) replacement_hooks.vram_written(left, top, w, h);
    replacement_hooks.vram_changed(left, top, w, h);
}

}  // namespace

void gpu_serialize_registers(StateStream& s) {
    if (!s.reading) return write_registers(s);
    state_read_staged<RegisterImage>(s, read_registers, registers_valid, apply_registers);
}

void gpu_serialize_chunk(StateStream& s) {
    if (!s.reading) {
        state_tag(s, section_tag);
        if (!rewind_serializing) {
            gpu_upload_hand_over_partial();
            gpu_sink.vram_read_back(0, 0, vram_width, vram_height);
        }
        state_bytes(s, gpu_vram, vram_bytes);
        write_registers(s);
        return;
    }
    state_read_staged<SectionImage>(
        s, read_section, [](const SectionImage& image) { return registers_valid(image.registers); },
        [](SectionImage& image) {
            apply_registers(image.registers);
            if (rewind_serializing) {
                std::vector<u16> before(gpu_vram, gpu_vram + vram_pixels);
                std::copy(image.vram.begin(), image.vram.end(), gpu_vram);
                rewind_changes(before);
                return;
            }
            std::copy(image.vram.begin(), image.vram.end(), gpu_vram);
            gpu_sink.vram_loaded();
            replacement_hooks.screens_forget();
        });
}

const Component gpu_component = {"gpu", section_tag, [](CpuContext*) { gpu_device_reset(); }, gpu_serialize_chunk};
