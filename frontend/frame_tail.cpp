// The end of every presented frame.
#include "frontend/frame_tail.h"

#include <algorithm>

#include "frontend/frame_queue.h"
#include "frontend/frame_stats.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/launch_options.h"
#include "frontend/picture_convert.h"
#include "frontend/ui/overlay.h"
#include "platform/sdl_clock.h"
#include "render/hw_renderer.h"
#include "render/hwr_backend.h"
#include "runtime/replacement_hooks.h"
#include "runtime/service_hooks.h"
#include "runtime/settings.h"

std::atomic<u64> emulated_frames{0};
std::atomic<u64> presented_images{0};
std::atomic<u8> modal_screen_open{0};
u64 last_image_mark = ~u64(0);
u8 quit_flag = 0;
u8 fast_forward = 0;
u8 screenshot_requested = 0;
s32 start_select_frames = 0;
std::vector<u32> convert_buffer;

namespace {

s32 clamp_size(s32 v, s32 limit) { return v < 2 ? 1 : std::min(v, limit); }

void count_new_image(u64 mark) {
    if (mark != last_image_mark) presented_images.fetch_add(1, std::memory_order_relaxed);
    last_image_mark = mark;
}

// A replacement-movie frame in place of the game's 24-bit movie picture; false
// when none is ready, so the emulated picture is shown instead.
bool present_movie_frame(s32 h, s32 cut, const PresentOptions& options) {
    s32 mw = 0, mh = 0;
    const u32* pixels = replacement_hooks.movie_picture(mw, mh);
    if (!pixels || mw <= 0 || mh <= 0) return false;
    s32 crop = cut * mh / h;
    present_upload_frame(pixels + size_t(crop) * size_t(mw), mw, mh - 2 * crop, options);
    count_new_image(u64(reinterpret_cast<uintptr_t>(pixels)));
    frontend_overlay_frame(false);
    return true;
}

}  // namespace

void frontend_request_quit() { quit_flag = 1; }
bool frontend_quit_requested() { return quit_flag != 0; }

PresentOptions present_options_for(u32 display_y) {
    PresentOptions o;
    o.aspect = settings.gfx_aspect;
    bool movie = gpu_movie_playing();
    if (o.aspect != 0 && !movie && replacement_hooks.screens_still_picture(s32(display_y))) o.aspect = 0;
    else if ((o.aspect == 4 || o.aspect == 5) && movie) o.aspect = 1;
    o.crt = settings.gfx_crt;
    o.fxaa = u8(settings.aa & 1);
    return o;
}

PresentOptions current_present_options() {
    GpuDisplayInfo info;
    gpu_display_info(info);
    return present_options_for(info.y);
}

void frontend_end_frame(const GpuDisplayInfo& display) {
    u64 frame = emulated_frames.fetch_add(1, std::memory_order_relaxed) + 1;
    bool movie_shown = display.enabled && display.colour24 && gpu_movie_playing();
    replacement_hooks.movie_frame_tick(movie_shown);
    if (chapter_request >= 0 && frame == 30) service_hooks.request_state_load(chapter_request);
    // A load leaves from here by the resume exception; nothing of this frame
    // has been started yet that would need undoing.
    service_hooks.state_load_pending(current_context());
    if (graphics_started != 1) return;

    frame_stats_step(clock_ns());
    if (frame_queue_step(display)) return;

    s32 w = clamp_size(display.width, 1024);
    s32 h = clamp_size(display.height, 512);
    PresentOptions options = present_options_for(display.y);
    s32 cut = 0;
    if (settings.gfx_aspect != 0 && settings.gfx_aspect != 3 && gpu_movie_playing())
        cut = s32((1.0 - std::max(0.75, double(settings_applied.aspect_factor))) * h * 0.5);
    if (movie_shown && present_movie_frame(h, cut, options)) return;

    count_new_image(gpu_image_counter);
    if (display.enabled && !display.colour24 && hw_renderer_active()) {
        s32 x = 0, y = 0, iw = 0, ih = 0;
        u32 image = hwr_backend_display_image(s32(display.x), s32(display.y), w, h, x, y, iw, ih);
        s32 s = hwr_scale();
        present_frame(image, s * 1024, s * 512, x, y + cut * s, iw, ih - 2 * cut * s, h - 2 * cut, options);
    } else {
        convert_display_picture(display, w, h, convert_buffer);
        present_upload_frame(convert_buffer.data() + size_t(cut) * size_t(w), w, h - 2 * cut, options);
    }
    frontend_overlay_frame(true);
}
