#include "frontend/ui/overlay.h"

#include <cmath>
#include <ctime>
#include <filesystem>

#include "devices/gpu.h"
#include "devices/gpu_pass_marks.h"
#include "frontend/frame_stats.h"
#include "frontend/frame_tail.h"
#include "frontend/frontend.h"
#include "frontend/launch_options.h"
#include "frontend/toast.h"
#include "frontend/ui/corner_label.h"
#include "frontend/ui/prompt_overlay.h"
#include "frontend/ui/ui_text.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_render.h"
#include "render/present_frame.h"
#include "runtime/log.h"
#include "runtime/replacement_hooks.h"
#include "runtime/settings.h"

namespace {

std::string local_time_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
    return text;
}

void f12_screenshot() {
    std::error_code ec;
    std::filesystem::create_directories("debug", ec);
    const std::string path = screenshot_path(local_time_stamp());
    const bool written = present_screenshot(path.c_str());
    log_line(log_host, "===== F12 screenshot %s: frame %llu =====", path.c_str(),
             static_cast<unsigned long long>(emulated_frame_count()));
    show_toast((written ? "Screenshot saved: " : "Screenshot failed: ") + path);
}

void draw_toast() {
    if (toast_text.empty() || sdl_ticks_ns() >= toast_until_ns) return;
    SDL_Renderer* r = present_overlay_begin();
    if (!r) return;
    sdl_render_set_blend(r, true);
    sdl_render_set_draw_color(r, {0, 0, 0, 180});
    sdl_render_fill_rect(r, {8, 8, ui_text_width(r, toast_text.c_str(), 18) + 16, 24});
    sdl_render_set_draw_color(r, {255, 230, 180, 255});
    ui_draw_text(r, 16, 11, toast_text.c_str(), 18);
    present_overlay_end();
}

}  // namespace

std::string screenshot_path(const std::string& stamp) {
    std::string path = "debug/shot_" + stamp + ".bmp";
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(path, ec); n++)
        path = "debug/shot_" + stamp + "_" + std::to_string(n) + ".bmp";
    return path;
}

void overlay_draw(bool game_picture) {
    const u64 frame = emulated_frame_count();
    for (u64 listed : screenshot_frames)
        if (listed == frame)
            present_screenshot((screenshot_prefix + "_" + std::to_string(frame) + ".bmp").c_str());
    if (screenshot_requested) {
        screenshot_requested = 0;
        f12_screenshot();
    }
    prompt_overlay_draw(gpu_frame_draw_records());
    draw_toast();
    if (game_picture) {
        GpuDisplayInfo info{};
        gpu_display_info(info);
        if (title_screen_recent() || replacement_hooks.screens_title_picture(s32(info.y)))
            overlay_corner_label(1, "v1.0", 5, true);
    }
    if (settings.fpscounter == 1) overlay_corner_label(0, std::to_string(std::lround(measured_fps)) + " FPS", 7, false);
}

void frontend_overlay_frame(bool game_picture) {
    overlay_draw(game_picture);
    present_finish();
}
