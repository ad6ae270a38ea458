#include "render/overlay_surface.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl_layer.h"
#include "platform/sdl_surface.h"
#include "platform/sdl_video.h"
#include "render/present_rect.h"
#include "runtime/log.h"

OverlaySurface overlay_surface;
void (*overlay_renderer_closing)(SDL_Renderer* renderer) = [](SDL_Renderer*) {};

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
        o.drawn.assign(size_t((o.height + overlay_band_rows - 1) / overlay_band_rows), 1);
        recreated = true;
    }
    // Clearing the bands that hold something clears the whole surface.
    for (size_t b = 0; b < o.drawn.size(); b++) {
        if (!o.drawn[b]) continue;
        const int y = int(b) * overlay_band_rows;
        sdl_surface_clear_rows(o.surface, y, std::min(overlay_band_rows, o.height - y));
        o.drawn[b] = 0;
    }
    sdl_renderer_reset(o.renderer, float(o.height) / 480.0f);
    return o.renderer;
}

void overlay_surface_flush() {
    OverlaySurface& o = overlay_surface;
    if (!o.renderer) return;
    sdl_renderer_present(o.renderer);
    int pitch = 0;
    const u8* pixels = static_cast<const u8*>(sdl_surface_pixels(o.surface, pitch));
    const size_t row_bytes = size_t(o.width) * 4;
    static std::vector<u8> zero_row;
    if (zero_row.size() < row_bytes) zero_row.assign(row_bytes, 0);
    for (size_t b = 0; b < o.drawn.size(); b++) {
        const int y0 = int(b) * overlay_band_rows, y1 = std::min(o.height, y0 + overlay_band_rows);
        bool any = false;
        for (int y = y0; y < y1 && !any; y++)
            any = std::memcmp(pixels + size_t(y) * size_t(pitch), zero_row.data(), row_bytes) != 0;
        o.drawn[b] = any;
    }
}

void overlay_surface_free() {
    OverlaySurface& o = overlay_surface;
    if (o.renderer) {
        overlay_renderer_closing(o.renderer);
        sdl_renderer_destroy(o.renderer);
    }
    if (o.surface) sdl_surface_free(o.surface);
    o = OverlaySurface{};
}

const u8* overlay_surface_pixels(int& pitch) {
    return static_cast<const u8*>(sdl_surface_pixels(overlay_surface.surface, pitch));
}

void overlay_surface_changed_rows(std::vector<u8>& held, const std::function<void(int y0, int y1)>& upload) {
    const std::vector<u8>& drawn = overlay_surface.drawn;
    held.resize(drawn.size(), 1);
    for (size_t b = 0; b < drawn.size();) {
        if (!drawn[b] && !held[b]) {
            b++;
            continue;
        }
        size_t e = b;
        while (e < drawn.size() && (drawn[e] || held[e])) {
            held[e] = drawn[e];
            e++;
        }
        upload(int(b) * overlay_band_rows, std::min(overlay_surface.height, int(e) * overlay_band_rows));
        b = e;
    }
}
