// What the rest of the system asks of the GPU about the picture: the displayed
// picture, a fresh full frame for early presentation, the vertical-blank work,
// the work after a long display list and the movie test.
#include "devices/gpu.h"
#include "devices/gpu_hw_handoff.h"
#include "devices/gpu_pass_marks.h"
#include "devices/gpu_sink.h"
#include "devices/gpu_state.h"
#include "devices/gpu_transfer.h"
#include "devices/gpu_widescreen.h"
#include "runtime/gte_stats.h"
#include "runtime/gte_tables.h"
#include "runtime/host.h"
#include "runtime/log.h"
#include "runtime/replacement_hooks.h"

namespace {

s32 display_width() {
    const u32 mode = gpu.display.mode;
    if (mode & 0x40) return 368;
    static constexpr s32 widths[4] = {256, 320, 512, 640};
    return widths[mode & 3];
}

s32 display_height() {
    const s32 range = s32(gpu.display.range_y2) - s32(gpu.display.range_y1);
    const s32 lines = (range >= 1 && range <= 256) ? range : 240;
    return (gpu.display.mode & 0x24) == 0x24 ? lines * 2 : lines;
}

}  // namespace

void gpu_display_info(GpuDisplayInfo& info) {
    info.vram = gpu_vram;
    info.x = gpu.display.start_x;
    info.y = gpu.display.start_y;
    info.width = display_width();
    info.height = display_height();
    info.colour24 = (gpu.display.mode >> 4) & 1;
    info.enabled = gpu.display.enabled;
}

bool gpu_fresh_full_frame(GpuDisplayInfo& info) {
    const GpuDrawState& d = gpu.draw;
    if ((gpu.display.mode & 0x10) || !gpu.display.enabled) return false;
    const s32 width = display_width(), height = display_height();
    if (d.area_x2 - d.area_x1 + 1 != width) return false;
    if (d.area_y2 - d.area_y1 + 1 < height) return false;
    if (gpu.large_upload_stamp >= 0 && s64(host.emulated_frame_count()) - gpu.large_upload_stamp < 2) return false;
    info = GpuDisplayInfo{gpu_vram, u32(d.area_x1), u32(d.area_y1), width, height, 0, 1};
    return true;
}

void gpu_vblank_frame() {
    gpu.interlace_field ^= 1;
    gpu.frame_counter++;
    replacement_hooks.screens_update(gpu_vram);
    GpuStats& s = gpu.stats;
    if (log_enabled(log_gpu)) {
        const GpuDrawState& d = gpu.draw;
        log_line(log_gpu, "frame: polys=%u lines=%u rects=%u fills=%u uploads=%u area=(%d,%d)-(%d,%d) offset=(%d,%d)",
                 s.polygons, s.lines, s.rectangles, s.fills, s.uploads, d.area_x1, d.area_y1, d.area_x2, d.area_y2,
                 d.offset_x, d.offset_y);
    }
    s = GpuStats{};
    if (log_enabled(log_gpu)) gte_stats_print();
}

void gpu_list_start_reset() {
    gpu_precise_cache_clear();
    gpu_squeeze_cache_clear();
    shadow_tables_new_frame();
    gpu_pass_marks_list_reset();
    gpu_sink.list_started();
}

void gpu_note_mdec_run() {
    gpu.mdec_frame = gpu.frame_counter;
    gpu.mdec_seen = 1;
}

bool gpu_movie_playing() {
    return gpu.mdec_seen && gpu.frame_counter - gpu.mdec_frame < 30 && (gpu.display.mode & 0x10);
}
