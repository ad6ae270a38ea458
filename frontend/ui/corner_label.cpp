#include "frontend/ui/corner_label.h"

#include "frontend/ui/ui_text.h"
#include "frontend/ui/ui_textures.h"
#include "platform/sdl_render.h"
#include "platform/sdl_surface.h"
#include "platform/sdl_video.h"
#include "render/present_frame.h"
#include "render/present_rect.h"

CornerLabel corner_labels[2];

void overlay_corner_label(int slot, const std::string& text, int max_chars, bool right) {
    CornerLabel& label = corner_labels[slot == 0 ? 0 : 1];
    int w = 0, h = 0;
    if (present_window) sdl_window_size_in_pixels(present_window, w, h);
    const int px = std::max(h * 26 / 1080, 12);
    const int pad = px / 3;
    if (!label.surface || label.window_height != h) {
        if (label.renderer) {
            ui_release_textures(label.renderer);
            sdl_renderer_destroy(label.renderer);
        }
        if (label.surface) sdl_surface_free(label.surface);
        label.width = max_chars * px * 3 / 5 + 2 * pad;
        label.height = px + pad;
        label.surface = sdl_surface_create_argb(label.width, label.height);
        label.renderer = label.surface ? sdl_surface_renderer(label.surface) : nullptr;
        label.window_height = h;
        label.text.clear();
        if (!label.renderer && label.surface) {
            sdl_surface_free(label.surface);
            label.surface = nullptr;
        }
    }
    if (!label.renderer) return;
    const bool changed = text != label.text;
    if (changed) {
        label.text = text;
        sdl_render_set_blend(label.renderer, false);
        sdl_render_set_draw_color(label.renderer, {0, 0, 0, 150});
        sdl_render_clear(label.renderer);
        sdl_render_set_blend(label.renderer, true);
        const float tw = ui_text_width(label.renderer, text.c_str(), float(px));
        sdl_render_set_draw_color(label.renderer, {255, 255, 255, 255});
        ui_draw_text(label.renderer, (float(label.width) - tw) * 0.5f, float(pad) * 0.5f, text.c_str(), float(px));
        sdl_renderer_present(label.renderer);
        label.redraws++;
    }
    const int margin = px / 2;
    const int x = right ? w - margin - label.width : margin;
    int pitch = 0;
    const void* pixels = sdl_surface_pixels(label.surface, pitch);
    present_overlay_picture(slot, static_cast<const u32*>(pixels), label.width, label.height, x, margin, changed);
}
