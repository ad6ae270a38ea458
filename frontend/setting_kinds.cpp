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

// The setting each kind shows; the cheats (kinds 10..15) are not settings.
constexpr s32 Settings::*kind_settings[setting_kind_count] = {
    &Settings::gfx_fps,     &Settings::drawdist,   &Settings::font,       &Settings::menuzoom,
    &Settings::renderer,    &Settings::fullscreen, &Settings::gfx_scale,  &Settings::autosave,
    &Settings::subtitles,   &Settings::aa,         nullptr,               nullptr,
    nullptr,                nullptr,               nullptr,               nullptr,
    &Settings::fpscounter,  &Settings::gfx_crt,    &Settings::gamefont,   &Settings::gfx_filter,
    &Settings::texreplace,  &Settings::soundfilter, &Settings::menuflames, &Settings::rewind,
    &Settings::prompts,
};

const char* const cheat_labels[] = {
    "Infinite health", "Infinite lives", "Unlock all weapons", "Infinite ammo", "Infinite smart bombs", "One hit kill",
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

s32 toggled(s32 v) { return v == 1 ? 0 : 1; }

}  // namespace

const char* setting_label(u32 kind) {
    if (kind >= setting_kind_count) return "";
    if (is_cheat(kind)) return cheat_labels[kind - setting_kind_infinite_health];
    return setting_field(kind_settings[kind])->label;
}

std::string setting_value_name(u32 kind) {
    switch (kind) {
        case setting_kind_frame_rate:
            if (settings.gfx_fps == 30) return "30 original";
            // Rates above 60 need frames drawn again in between, which not every renderer can.
            if (settings.gfx_fps > 60 && !hwr_interpolation_available())
                return std::to_string(settings.gfx_fps) + " (no interpolation)";
            return std::to_string(settings.gfx_fps);
        case setting_kind_draw_distance:
            return settings.drawdist <= 100 ? "Original" : settings.drawdist < 400 ? "Medium" : "High";
        case setting_kind_smooth_font: return on_off(settings.font, "Off (original)");
        case setting_kind_font_upscaling: return std::to_string(settings.menuzoom) + "%";
        case setting_kind_renderer: {
            std::string text = settings.renderer ? "Vulkan" : "OpenGL";
            if (s32(settings.renderer) != renderer_kind()) text += " (restart)";
            return text;
        }
        case setting_kind_screen_mode: return settings.fullscreen == 1 ? "Full" : "Window";
        case setting_kind_display:
            return display_entries[display_entry_index(settings.gfx_scale, settings.gfx_aspect)].label;
        case setting_kind_autosave: return on_off(settings.autosave, "Off");
        case setting_kind_one_liners: return on_off(settings.subtitles, "Off");
        case setting_kind_anti_aliasing: {
            const char* names[4] = {"Off", "FXAA", "SSAA", "SSAA + FXAA"};
            return names[std::clamp(settings.aa, 0, 3)];
        }
        case setting_kind_fps_counter: return on_off(settings.fpscounter, "Off");
        case setting_kind_crt_filter: return (settings.gfx_crt & 1) ? "On" : "Off";
        case setting_kind_font_type:
            if (replacement_hooks.font_name().empty()) return "Original (no font built in)";
            return settings.gamefont == 1 ? "Remastered" : "Original";
        case setting_kind_smooth_textures: return on_off(settings.gfx_filter, "Off (original)");
        case setting_kind_hd_replacements: return on_off(settings.texreplace, "Off (original)");
        case setting_kind_sound_filter:
            return settings.soundfilter == 0 ? "Original" : settings.soundfilter == 2 ? "Sharp" : "Smooth";
        case setting_kind_selection_highlight: return settings.menuflames == 1 ? "Remastered" : "Original";
        case setting_kind_rewind: return on_off(settings.rewind, "Off");
        case setting_kind_button_prompts: {
            const char* names[4] = {"Auto", "PlayStation", "Xbox", "Steam Deck"};
            return names[std::clamp(settings.prompts, 0, 3)];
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
        case setting_kind_frame_rate: settings.gfx_fps = cycle(frame_rates, settings.gfx_fps, d); break;
        case setting_kind_draw_distance: settings.drawdist = cycle(draw_distances, settings.drawdist, d); break;
        case setting_kind_smooth_font: settings.font = toggled(settings.font); break;
        case setting_kind_font_upscaling: settings.menuzoom = cycle(font_zooms, settings.menuzoom, d); break;
        case setting_kind_renderer: settings.renderer = toggled(settings.renderer); break;
        case setting_kind_screen_mode:
            settings.fullscreen = toggled(settings.fullscreen);
            if (window) sdl_set_fullscreen(window, settings.fullscreen != 0);
            break;
        case setting_kind_display: {
            int row = step(display_entry_index(settings.gfx_scale, settings.gfx_aspect), d, display_entry_count);
            settings.gfx_scale = display_entries[row].scale;
            settings.gfx_aspect = display_entries[row].aspect;
            break;
        }
        case setting_kind_autosave: settings.autosave = toggled(settings.autosave); break;
        case setting_kind_one_liners: settings.subtitles = toggled(settings.subtitles); break;
        case setting_kind_anti_aliasing: settings.aa = step(settings.aa, d, 4); break;
        case setting_kind_fps_counter: settings.fpscounter = toggled(settings.fpscounter); break;
        case setting_kind_crt_filter: settings.gfx_crt = toggled(settings.gfx_crt); break;
        case setting_kind_font_type:
            settings.gamefont = toggled(settings.gamefont);
            replacement_hooks.texrepl_reset_font_letters();
            break;
        case setting_kind_smooth_textures: settings.gfx_filter = toggled(settings.gfx_filter); break;
        case setting_kind_hd_replacements:
            settings.texreplace = toggled(settings.texreplace);
            replacement_hooks.vram_written(0, 0, 1024, 512);
            break;
        case setting_kind_sound_filter: settings.soundfilter = step(settings.soundfilter, d, 3); break;
        case setting_kind_selection_highlight: settings.menuflames = toggled(settings.menuflames); break;
        case setting_kind_rewind: settings.rewind = toggled(settings.rewind); break;
        case setting_kind_button_prompts: settings.prompts = step(settings.prompts, d, 4); break;
        default: break;
    }
    log_line(log_host, "setting changed: %s = %s", setting_label(kind), setting_value_name(kind).c_str());
    settings_apply();
    settings_write();
}

std::string msaa_value_name() {
    std::string text = std::to_string(settings.msaa) + "x";
    if (settings.msaa == 1) text += " (off)";
    s32 running = hwr_msaa_samples();
    if (running > 0 && running < settings.msaa && settings.msaa >= 2)
        text += ", " + std::to_string(running) + "x fits";
    return text;
}
