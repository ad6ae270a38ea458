#include "frontend/setting_kinds.h"

#include <algorithm>

#include "frontend/display_entries.h"
#include "frontend/frontend_state.h"
#include "frontend/settings_apply.h"
#include "frontend/settings_file.h"
#include "platform/sdl_video.h"
#include "render/hw_renderer.h"
#include "render/hwr_backend.h"
#include "render/renderer_kind.h"
#include "runtime/log.h"
#include "runtime/replacement_hooks.h"
#include "runtime/service_hooks.h"
#include "runtime/settings.h"

namespace {

const char* const labels[setting_kind_count] = {
    "Frame rate",      "Draw distance",      "Smooth font",     "Font upscaling",    "Renderer",
    "Screen mode",     "Display",            "Autosave",        "One-liners",        "Anti-aliasing",
    "Infinite health", "Infinite lives",     "Unlock all weapons", "Infinite ammo",  "Infinite smart bombs",
    "One hit kill",    "FPS counter",        "CRT filter",      "Font type",         "Smooth textures",
    "HD replacements", "Sound filter",       "Selection highlight", "Rewind",        "Button prompts",
};

constexpr s32 frame_rates[] = {30, 60, 75, 90, 120};
constexpr s32 draw_distances[] = {100, 200, 400};
constexpr s32 font_zooms[] = {30, 40, 50, 60, 70, 80};

bool is_cheat(u32 kind) { return kind >= setting_kind_infinite_health && kind <= setting_kind_one_hit_kill; }

const char* on_off(u32 value, const char* off) { return value == 1 ? "On" : off; }

// The next value of a cycling list: a value not in the list goes to its last
// entry for a step back and to its first otherwise.
template <size_t N>
s32 cycle(const s32 (&list)[N], s32 current, s32 d) {
    const s32* at = std::find(list, list + N, current);
    if (at == list + N) return d <= 0 ? list[N - 1] : list[0];
    s32 n = s32(N);
    return list[((at - list) + d % n + n) % n];
}

// (value + d + n) mod n for a setting of n values 0..n-1.
s32 step(s32 value, s32 d, s32 n) { return ((value + d % n + n) % n + n) % n; }

u8 toggled(u8 v) { return v == 1 ? 0 : 1; }

}  // namespace

const char* setting_label(u32 kind) { return kind < setting_kind_count ? labels[kind] : ""; }

std::string setting_value_name(u32 kind) {
    switch (kind) {
        case setting_kind_frame_rate:
            if (setting_gfx_fps == 30) return "30 original";
            // Rates above 60 need frames drawn again in between, which not every renderer can.
            if (setting_gfx_fps > 60 && !hwr_interpolation_available())
                return std::to_string(setting_gfx_fps) + " (no interpolation)";
            return std::to_string(setting_gfx_fps);
        case setting_kind_draw_distance:
            return setting_drawdist <= 100 ? "Original" : setting_drawdist < 400 ? "Medium" : "High";
        case setting_kind_smooth_font: return on_off(setting_font, "Off (original)");
        case setting_kind_font_upscaling: return std::to_string(setting_menuzoom) + "%";
        case setting_kind_renderer: {
            std::string text = setting_renderer ? "Vulkan" : "OpenGL";
            if (s32(setting_renderer) != renderer_kind()) text += " (restart)";
            return text;
        }
        case setting_kind_screen_mode: return setting_fullscreen == 1 ? "Full" : "Window";
        case setting_kind_display:
            return display_entries[display_entry_index(setting_gfx_scale, setting_gfx_aspect)].label;
        case setting_kind_autosave: return on_off(setting_autosave, "Off");
        case setting_kind_one_liners: return on_off(setting_subtitles, "Off");
        case setting_kind_anti_aliasing: {
            const char* names[4] = {"Off", "FXAA", "SSAA", "SSAA + FXAA"};
            return names[std::clamp(setting_aa, 0, 3)];
        }
        case setting_kind_fps_counter: return on_off(setting_fpscounter, "Off");
        case setting_kind_crt_filter: return (setting_gfx_crt & 1) ? "On" : "Off";
        case setting_kind_font_type:
            if (replacement_hooks.font_name().empty()) return "Original (no font built in)";
            return setting_gamefont == 1 ? "Remastered" : "Original";
        case setting_kind_smooth_textures: return on_off(setting_gfx_filter, "Off (original)");
        case setting_kind_hd_replacements: return on_off(setting_texreplace, "Off (original)");
        case setting_kind_sound_filter:
            return setting_soundfilter == 0 ? "Original" : setting_soundfilter == 2 ? "Sharp" : "Smooth";
        case setting_kind_selection_highlight: return setting_menuflames == 1 ? "Remastered" : "Original";
        case setting_kind_rewind: return on_off(setting_rewind, "Off");
        case setting_kind_button_prompts: {
            const char* names[4] = {"Auto", "PlayStation", "Xbox", "Steam Deck"};
            return names[std::clamp(setting_prompts, 0, 3)];
        }
        default:
            if (is_cheat(kind)) return on_off(service_hooks.cheat_enabled(kind - setting_kind_infinite_health), "Off");
            return "";
    }
}

void setting_apply_change(u32 kind, s32 d) {
    if (kind >= setting_kind_count) return;
    if (is_cheat(kind)) {
        u32 cheat = kind - setting_kind_infinite_health;
        service_hooks.cheat_set(cheat, service_hooks.cheat_enabled(cheat) ? 0 : 1);
        return;
    }
    switch (kind) {
        case setting_kind_frame_rate: setting_gfx_fps = cycle(frame_rates, setting_gfx_fps, d); break;
        case setting_kind_draw_distance: setting_drawdist = cycle(draw_distances, setting_drawdist, d); break;
        case setting_kind_smooth_font: setting_font = toggled(setting_font); break;
        case setting_kind_font_upscaling: setting_menuzoom = cycle(font_zooms, setting_menuzoom, d); break;
        case setting_kind_renderer: setting_renderer = toggled(setting_renderer); break;
        case setting_kind_screen_mode:
            setting_fullscreen = toggled(setting_fullscreen);
            if (window) sdl_set_fullscreen(window, setting_fullscreen != 0);
            break;
        case setting_kind_display: {
            int row = step(display_entry_index(setting_gfx_scale, setting_gfx_aspect), d, display_entry_count);
            setting_gfx_scale = display_entries[row].scale;
            setting_gfx_aspect = display_entries[row].aspect;
            break;
        }
        case setting_kind_autosave: setting_autosave = toggled(setting_autosave); break;
        case setting_kind_one_liners: setting_subtitles = toggled(setting_subtitles); break;
        case setting_kind_anti_aliasing: setting_aa = step(setting_aa, d, 4); break;
        case setting_kind_fps_counter: setting_fpscounter = toggled(setting_fpscounter); break;
        case setting_kind_crt_filter: setting_gfx_crt = toggled(setting_gfx_crt); break;
        case setting_kind_font_type:
            setting_gamefont = toggled(setting_gamefont);
            replacement_hooks.textures_collect();
            break;
        case setting_kind_smooth_textures: setting_gfx_filter = toggled(setting_gfx_filter); break;
        case setting_kind_hd_replacements:
            setting_texreplace = toggled(setting_texreplace);
            replacement_hooks.vram_written(0, 0, 1024, 512);
            break;
        case setting_kind_sound_filter: setting_soundfilter = step(setting_soundfilter, d, 3); break;
        case setting_kind_selection_highlight: setting_menuflames = toggled(setting_menuflames); break;
        case setting_kind_rewind: setting_rewind = toggled(setting_rewind); break;
        case setting_kind_button_prompts: setting_prompts = step(setting_prompts, d, 4); break;
        default: break;
    }
    log_line(log_host, "setting changed: %s = %s", setting_label(kind), setting_value_name(kind).c_str());
    settings_apply();
    settings_write();
}

std::string msaa_value_name() {
    std::string text = std::to_string(setting_msaa) + "x";
    if (setting_msaa == 1) text += " (off)";
    s32 running = hwr_msaa_samples();
    if (running > 0 && running < setting_msaa && setting_msaa >= 2)
        text += ", " + std::to_string(running) + "x fits";
    return text;
}
