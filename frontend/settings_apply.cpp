#include "frontend/settings_apply.h"

#include <algorithm>

#include "devices/gpu.h"
#include "frontend/frontend_state.h"
#include "platform/sdl_video.h"
#include "render/aspect.h"
#include "render/gpu_renderer.h"
#include "render/hw_renderer.h"
#include "runtime/service_hooks.h"
#include "runtime/settings.h"

s32 effective_render_scale(s32 scale, s32 aa, int window_pixel_height) {
    if (scale == 0) return 0;
    bool supersampling = aa == 2 || aa == 3;
    if (!supersampling || window_pixel_height <= 0) return scale;
    s32 need = (2 * window_pixel_height + 239) / 240;
    if (need > std::max(scale, 8)) need = 8;
    return std::max(scale, need);
}

void settings_apply() {
    u8 was_30 = settings_applied.sim60_blocked;
    settings_applied.sim60_blocked = settings.gfx_fps == 30;
    if (settings_applied.sim60_blocked != was_30) service_hooks.sim60_update_level();

    int pixel_height = 0;
    if (window) {
        int pixel_width = 0;
        sdl_window_size_in_pixels(window, pixel_width, pixel_height);
    }
    s32 effective = effective_render_scale(settings.gfx_scale, settings.aa, pixel_height);
    if (graphics_started) {
        if (effective != settings_applied.scale || settings.msaa != settings_applied.msaa) {
            settings_applied.scale = gpu_set_renderer(effective, settings.msaa);
            settings_applied.msaa = settings.msaa;
        }
    } else {
        settings_applied.scale = 0;
    }
    hwr_set_filter(settings.gfx_filter != 0);
    settings_applied.frontend_60fps = settings.gfx_fps != 30;
    float ratio = aspect_mode_ratio(settings.gfx_aspect);
    settings_applied.aspect_factor = ratio == 0.0f ? 1.0f : 1.3333334f / ratio;
}
