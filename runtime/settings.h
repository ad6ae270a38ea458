// The program's settings: one record read by every subsystem, and one table
// that declares each setting once (its settings.ini key, default, kind and
// menu label). The settings file, the menus and the tests' defaults all walk
// that table.
#pragma once
#include "runtime/types.h"

struct Settings {
    s32 gfx_scale;    // 0 software renderer, else video memory drawn N times larger
    s32 gfx_aspect;   // 0 4:3, 1 16:9, 2 16:10, 3 stretch, 4 21:9, 5 32:9
    s32 gfx_crt;
    s32 gfx_filter;
    s32 gfx_fps;      // 30, 60, 75, 90 or 120
    s32 drawdist;     // 100, 200 or 400
    s32 gamefont;
    s32 font;
    s32 menuzoom;
    s32 autosave;
    s32 rewind;
    s32 subtitles;
    s32 fpscounter;
    s32 texreplace;
    s32 fullscreen;
    s32 aa;           // bit 0 FXAA, bit 1 supersampling
    s32 soundfilter;  // 0 "Original", 1 "Smooth", 2 "Sharp"
    s32 menuflames;
    s32 msaa;
    s32 prompts;
    s32 renderer;     // 0 OpenGL, 1 Vulkan
    s32 controls;     // -1 never chosen, 0 keyboard and mouse, 1 controller

    bool operator==(const Settings&) const = default;
};

// How a setting is kept in settings.ini: on the "gfx" line ("gfx scale=N
// aspect=N ...") or on a line of its own ("key N", "key WORD").
enum class SettingForm : u8 {
    flag,    // 0 or 1; any other number read is 1
    number,  // a number
    word,    // one of two words
};

struct SettingField {
    const char* key;  // its name in settings.ini
    s32 Settings::*value;
    s32 initial;  // the default
    SettingForm form;
    bool gfx_line = false;
    s32 minimum = 0, maximum = 0;      // a number read is clamped to this range,
    s32 (*from_file)(s32) = nullptr;   // or stands for this value when given
    const char* words[2] = {};         // a word setting's values 0 and 1,
    s32 other_word = 0;                // and the value of any other word
    const char* label = nullptr;       // its label in the menus; nullptr when not there
};
// In the order settings.ini holds them.
extern const SettingField* const setting_fields;
extern const u32 setting_field_count;

// The field of a setting; nullptr when the member is not a setting.
const SettingField* setting_field(s32 Settings::*value);

// Every setting at its default.
Settings settings_defaults();

extern Settings settings;

// What applying the settings derives from them.
struct SettingsApplied {
    s32 scale = -1;
    s32 msaa = 1;
    float aspect_factor = 1.0f;  // 4:3 divided by the aspect mode's ratio (1.0 for the source mode)
    // 1 when the frame-rate setting is not 30: the game's front-end loop leaves
    // out its frame wait and makes its passes at the display rate.
    s32 frontend_60fps = 0;
    // 1 when it is 30: the 60 Hz simulation does not run.
    u8 sim60_blocked = 0;
};

extern SettingsApplied settings_applied;
