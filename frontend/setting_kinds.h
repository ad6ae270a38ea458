// The settings the menus list, addressed by kind 0..24: their labels, the text
// of their values and a change by a step. Kinds 10..15 are the cheats, shown
// and switched here but never saved.
#pragma once
#include <string>

#include "runtime/types.h"

enum SettingKind : u32 {
    setting_kind_frame_rate = 0,
    setting_kind_draw_distance,
    setting_kind_smooth_font,
    setting_kind_font_upscaling,
    setting_kind_renderer,
    setting_kind_screen_mode,
    setting_kind_display,
    setting_kind_autosave,
    setting_kind_one_liners,
    setting_kind_anti_aliasing,
    setting_kind_infinite_health,
    setting_kind_infinite_lives,
    setting_kind_all_weapons,
    setting_kind_infinite_ammo,
    setting_kind_infinite_bombs,
    setting_kind_one_hit_kill,
    setting_kind_fps_counter,
    setting_kind_crt_filter,
    setting_kind_font_type,
    setting_kind_smooth_textures,
    setting_kind_hd_replacements,
    setting_kind_sound_filter,
    setting_kind_selection_highlight,
    setting_kind_rewind,
    setting_kind_button_prompts,
    setting_kind_count
};

// Empty for kinds above 24.
const char* setting_label(u32 kind);
std::string setting_value_name(u32 kind);
// Changes the setting by step d (+1 or -1 from the menus), then applies it, logs
// it and writes settings.ini; a cheat is only switched. Kinds above 24 do nothing.
void setting_apply_change(u32 kind, s32 d);

// The MSAA setting's text, with the sample count that really fits when fewer run.
std::string msaa_value_name();
