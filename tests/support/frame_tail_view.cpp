#include "tests/support/frame_tail_view.h"

#include "devices/gpu_state.h"
#include "frontend/frame_tail.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"

void frame_tail_reset() {
    emulated_frames.store(0);
    presented_images.store(0);
    last_image_mark = ~u64(0);
    quit_flag = 0;
    fast_forward = 0;
    turbo = 0;
    graphics_started = 0;
    convert_buffer.clear();
}

void frame_tail_view_begin() {
    graphics_started = 1;
    turbo = 1;
    fast_forward = 1;
    for (s32 y = 0; y < vram_height; y++) vram_at(0, y) = u16(y);
}

u64 frame_tails() { return emulated_frame_count(); }

u32 presented_display_y() {
    if (convert_buffer.empty()) return ~0u;
    u32 p = convert_buffer[0];
    u32 r = (p >> 16) >> 3, g = ((p >> 8) & 0xFF) >> 3, b = (p & 0xFF) >> 3;
    return r | g << 5 | b << 10;
}
