#include "render/overlay_surface.h"

#include <algorithm>

#include "frontend/sdl_layer.h"
#include "frontend/sdl_surface.h"
#include "frontend/sdl_video.h"
#include "frontend/ui/ui_textures.h"
#include "render/present_rect.h"
#include "runtime/log.h"

OverlaySurface overlay_surface;

OverlaySize overlay_surface_size(int window_width, int window_height) {
    const int h = std::clamp(std::min(window_width * 3 / 4, window_height), 480, 2160);
    return {4 * h / 3, h};
}

SDL_Renderer* overlay_surface_begin(bool& recreated) {
    recreated = false;
    if (!present_window) return nullptr;
    int wp = 0, hp = 0;
    sdl_window_size_in_pixels(present_window, wp, hp);
    const OverlaySize size = overlay_surface_size(wp, hp);
    OverlaySurface& o = overlay_surface;
    if (!o.renderer || o.width != size.width || o.height != size.height) {
        overlay_surface_free();
        o.surface = sdl_surface_create_argb(size.width, size.height);
        o.renderer = o.surface ? sdl_surface_renderer(o.surface) : nullptr;
        if (!o.renderer) {
            log_line(log_host, "UI overlay of %dx%d failed: %s", size.width, size.height, sdl_error().c_str());
            overlay_surface_free();
            return nullptr;
        }
        o.width = size.width;
        o.height = size.height;
        recreated = true;
    }
    sdl_renderer_clear_scaled(o.renderer, float(o.height) / 480.0f);
    return o.renderer;
}

void overlay_surface_flush() {
    if (overlay_surface.renderer) sdl_renderer_present(overlay_surface.renderer);
}

void overlay_surface_free() {
    OverlaySurface& o = overlay_surface;
    if (o.renderer) {
        ui_release_textures(o.renderer);
        sdl_renderer_destroy(o.renderer);
    }
    if (o.surface) sdl_surface_free(o.surface);
    o = OverlaySurface{};
}
