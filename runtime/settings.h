// The program's settings: one global per settings.ini key, initialised to its
// default, read directly by every subsystem; and the values that applying the
// settings derives from them.
#pragma once
#include "runtime/types.h"

extern s32 setting_gfx_scale;    // 0 software renderer, else video memory drawn N times larger
extern s32 setting_gfx_aspect;   // 0 4:3, 1 16:9, 2 16:10, 3 stretch, 4 21:9, 5 32:9
extern u8 setting_gfx_crt;
extern u8 setting_gfx_filter;
extern s32 setting_gfx_fps;      // 30, 60, 75, 90 or 120
extern s32 setting_drawdist;     // 100, 200 or 400
extern u8 setting_gamefont;
extern u8 setting_font;
extern s32 setting_menuzoom;
extern u8 setting_autosave;
extern u8 setting_rewind;
extern u8 setting_subtitles;
extern u8 setting_fpscounter;
extern u8 setting_texreplace;
extern u8 setting_fullscreen;
extern s32 setting_aa;           // bit 0 FXAA, bit 1 supersampling
extern s32 setting_soundfilter;  // 0 "Original", 1 "Smooth", 2 "Sharp"
extern u8 setting_menuflames;
extern s32 setting_msaa;
extern s32 setting_prompts;
extern u8 setting_renderer;      // 0 OpenGL, 1 Vulkan
extern s32 setting_controls;     // -1 never chosen, 0 keyboard and mouse, 1 controller

// Derived when the settings are applied.
extern s32 applied_scale;
extern s32 applied_msaa;
extern float widescreen_factor;     // 4:3 divided by the aspect mode's ratio
extern s32 unlocked_frame_rate;     // 1 when the frame-rate setting is not 30
extern u8 frame_rate_30;            // 1 when it is 30
