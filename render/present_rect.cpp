#include "render/present_rect.h"

#include <algorithm>

#include "platform/sdl_video.h"
#include "render/aspect.h"

PictureRect game_picture_rect;
SDL_Window* present_window = nullptr;

void present_aspect_rect(s32 aspect, s32 width, s32 height) {
    const float w = float(width), h = float(height);
    float r = aspect_mode_ratio(aspect);
    if (r == 0.0f) r = w / float(std::max(height, 1));
    PictureRect& p = game_picture_rect;
    p.w = h < w / r ? r * h : w;
    p.h = std::min(h, w / r);
    p.x = (w - p.w) * 0.5f;
    p.y = (h - p.h) * 0.5f;
}

PictureRect present_fit_4_3(float width, float height) {
    const float c = 4.0f * height / 3.0f;
    PictureRect r;
    r.w = std::min(width, c);
    r.x = (width - r.w) * 0.5f;
    r.h = width < c ? 0.75f * width : height;
    r.y = (height - r.h) * 0.5f;
    return r;
}

bool window_to_ui_coords(float x, float y, float& u, float& v) {
    float sx = 1.0f, sy = 1.0f;
    if (present_window) {
        int ww = 0, wh = 0, pw = 0, ph = 0;
        sdl_window_size(present_window, ww, wh);
        sdl_window_size_in_pixels(present_window, pw, ph);
        if (ww != 0) sx = float(pw) / float(ww);
        if (wh != 0) sy = float(ph) / float(wh);
    }
    const PictureRect& p = game_picture_rect;
    // Nothing drawn yet: no rectangle to divide by.
    if (p.w <= 0.0f || p.h <= 0.0f) {
        u = v = 0.0f;
        return false;
    }
    u = (x * sx - p.x) / p.w * 640.0f;
    v = (y * sy - p.y) / p.h * 480.0f;
    return u >= 0.0f && u < 640.0f && v >= 0.0f && v < 480.0f;
}
