#include "frontend/ui/prompt_overlay.h"

#include <algorithm>
#include <cmath>

#include "devices/gpu.h"
#include "frontend/ui/notice.h"
#include "frontend/ui/prompts.h"
#include "frontend/ui/ui_text.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_render.h"
#include "platform/sdl_video.h"
#include "render/present_frame.h"
#include "render/present_rect.h"
#include "runtime/replacement_hooks.h"
#include "runtime/settings.h"

namespace {

// Console display coordinates to overlay units, through the picture's place
// in the window and, unless a still picture shows, the widescreen squeeze.
struct DisplayToOverlay {
    PictureRect fit, game;
    float s = 1, w = 0, h = 0;
    float x(float px) const { return ((((px - w / 2) * s + w / 2) / w) * game.w + game.x - fit.x) / fit.w * 640; }
    float y(float py) const { return ((py / h) * game.h + game.y - fit.y) / fit.h * 480; }
};

void draw_box(SDL_Renderer* r, const ButtonIconBox& box, const DisplayToOverlay& map) {
    const float top = map.y(float(box.top)), bottom = map.y(float(box.bottom)), right = map.x(float(box.right));
    // A box without height, or taller than the overlay, would ask for
    // pictures of no size or tens of thousands of pixels: no prompt.
    if (!(bottom - top > 0) || bottom - top > 480 || !std::isfinite(right)) return;
    const ActionPrompts prompts = action_prompts_for_buttons(box.buttons);
    float size = (bottom - top) * 1.05f;
    const float w0 = action_prompts_draw(r, prompts, 0, 0, size, false);
    size *= std::min((right - 2) / std::max(w0, 1.0f), 1.0f);
    if (!(size > 0)) return;
    const float w1 = action_prompts_draw(r, prompts, 0, 0, size, false);
    action_prompts_draw(r, prompts, right - w1, (top + bottom - size) * 0.5f, size, true);
}

void draw_notice(SDL_Renderer* r) {
    const ActionPrompts p = action_prompts(notice.action);
    const float wp = ui_text_width(r, notice.prefix.c_str(), 15.84f);
    const float g = action_prompts_draw(r, p, 0, 0, 22, false);
    const float ws = ui_text_width(r, notice.suffix.c_str(), 15.84f);
    const float t = wp + 6.6f + g + 6.6f + ws;
    const float x = (640 - t) * 0.5f;
    sdl_render_set_draw_color(r, {0, 0, 0, 180});
    sdl_render_fill_rect(r, {x - 10, 436, t + 20, 30});
    sdl_render_set_draw_color(r, {255, 230, 180, 255});
    ui_draw_text(r, x, 443.08f, notice.prefix.c_str(), 15.84f);
    action_prompts_draw(r, p, x + wp + 6.6f, 440, 22, true);
    ui_draw_text(r, x + wp + 6.6f + g + 6.6f, 443.08f, notice.suffix.c_str(), 15.84f);
}

}  // namespace

void prompt_overlay_draw(const std::vector<ButtonIconBox>& boxes) {
    const bool notice_on = notice_active(sdl_ticks_ns());
    if (boxes.empty() && !notice_on) return;
    SDL_Renderer* r = present_overlay_begin();
    if (!r) return;
    sdl_render_set_blend(r, true);
    sdl_render_set_draw_color(r, {255, 255, 255, 255});
    GpuDisplayInfo info{};
    gpu_display_info(info);
    int ww = 0, wh = 0;
    if (present_window) sdl_window_size_in_pixels(present_window, ww, wh);
    DisplayToOverlay map;
    map.fit = present_fit_4_3(float(ww), float(wh));
    map.game = game_picture_rect;
    map.s = replacement_hooks.screens_still_picture(s32(info.y)) ? 1.0f : settings_applied.aspect_factor;
    map.w = float(info.width);
    map.h = float(info.height);
    // A display without size, or a window whose 4:3 fit has none (minimised),
    // maps no box.
    if (info.width > 0 && info.height > 0 && map.fit.w > 0 && map.fit.h > 0)
        for (const ButtonIconBox& box : boxes) draw_box(r, box, map);
    if (notice_on) draw_notice(r);
    present_overlay_end();
}
