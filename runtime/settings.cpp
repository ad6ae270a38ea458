#include "runtime/settings.h"

namespace {

s32 frame_rate_from(s32 v) { return v == 30 || v == 75 || v == 90 || v == 120 ? v : 60; }

s32 draw_distance_from(s32 v) { return v < 150 ? 100 : v < 300 ? 200 : 400; }

s32 msaa_from(s32 v) { return v > 7 ? 8 : v > 3 ? 4 : v >= 2 ? 2 : 1; }

using F = SettingForm;

constexpr SettingField fields[] = {
    {.key = "scale", .value = &Settings::gfx_scale, .initial = 5, .form = F::number, .gfx_line = true,
     .maximum = 9, .label = "Display"},
    {.key = "aspect", .value = &Settings::gfx_aspect, .initial = 1, .form = F::number, .gfx_line = true,
     .maximum = 5},
    {.key = "crt", .value = &Settings::gfx_crt, .initial = 0, .form = F::flag, .gfx_line = true,
     .label = "CRT filter"},
    {.key = "filter", .value = &Settings::gfx_filter, .initial = 0, .form = F::flag, .gfx_line = true,
     .label = "Smooth textures"},
    {.key = "fps", .value = &Settings::gfx_fps, .initial = 60, .form = F::number, .gfx_line = true,
     .from_file = frame_rate_from, .label = "Frame rate"},
    {.key = "drawdist", .value = &Settings::drawdist, .initial = 400, .form = F::number,
     .from_file = draw_distance_from, .label = "Draw distance"},
    {.key = "gamefont", .value = &Settings::gamefont, .initial = 1, .form = F::flag, .label = "Font type"},
    {.key = "font", .value = &Settings::font, .initial = 1, .form = F::flag, .label = "Smooth font"},
    {.key = "menuzoom", .value = &Settings::menuzoom, .initial = 60, .form = F::number, .minimum = 30,
     .maximum = 80, .label = "Font upscaling"},
    {.key = "autosave", .value = &Settings::autosave, .initial = 1, .form = F::flag, .label = "Autosave"},
    {.key = "rewind", .value = &Settings::rewind, .initial = 1, .form = F::flag, .label = "Rewind"},
    {.key = "subtitles", .value = &Settings::subtitles, .initial = 1, .form = F::flag, .label = "One-liners"},
    {.key = "fpscounter", .value = &Settings::fpscounter, .initial = 0, .form = F::flag, .label = "FPS counter"},
    {.key = "texreplace", .value = &Settings::texreplace, .initial = 1, .form = F::flag,
     .label = "HD replacements"},
    {.key = "fullscreen", .value = &Settings::fullscreen, .initial = 1, .form = F::flag, .label = "Screen mode"},
    {.key = "aa", .value = &Settings::aa, .initial = 3, .form = F::number, .maximum = 3, .label = "Anti-aliasing"},
    {.key = "soundfilter", .value = &Settings::soundfilter, .initial = 1, .form = F::number, .maximum = 2,
     .label = "Sound filter"},
    {.key = "menuflames", .value = &Settings::menuflames, .initial = 1, .form = F::flag,
     .label = "Selection highlight"},
    {.key = "msaa", .value = &Settings::msaa, .initial = 1, .form = F::number, .from_file = msaa_from},
    {.key = "prompts", .value = &Settings::prompts, .initial = 0, .form = F::number, .maximum = 3,
     .label = "Button prompts"},
    {.key = "renderer", .value = &Settings::renderer, .initial = 0, .form = F::word, .words = {"opengl", "vulkan"},
     .other_word = 0, .label = "Renderer"},
    {.key = "controls", .value = &Settings::controls, .initial = -1, .form = F::word,
     .words = {"keyboard", "controller"}, .other_word = 1},
};

constexpr Settings defaults() {
    Settings s{};
    for (const SettingField& f : fields) s.*f.value = f.initial;
    return s;
}

}  // namespace

const SettingField* const setting_fields = fields;
const u32 setting_field_count = sizeof fields / sizeof fields[0];

const SettingField* setting_field(s32 Settings::*value) {
    for (const SettingField& f : fields)
        if (f.value == value) return &f;
    return nullptr;
}

Settings settings_defaults() { return defaults(); }

// Constant-initialised, so it holds the defaults before any code runs.
constinit Settings settings = defaults();
SettingsApplied settings_applied;
