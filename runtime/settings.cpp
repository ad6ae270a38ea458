#include "runtime/settings.h"

s32 setting_gfx_scale = 5;
s32 setting_gfx_aspect = 1;
u8 setting_gfx_crt = 0;
u8 setting_gfx_filter = 0;
s32 setting_gfx_fps = 60;
s32 setting_drawdist = 400;
u8 setting_gamefont = 1;
u8 setting_font = 1;
s32 setting_menuzoom = 60;
u8 setting_autosave = 1;
u8 setting_rewind = 1;
u8 setting_subtitles = 1;
u8 setting_fpscounter = 0;
u8 setting_texreplace = 1;
u8 setting_fullscreen = 1;
s32 setting_aa = 3;
s32 setting_soundfilter = 1;
u8 setting_menuflames = 1;
s32 setting_msaa = 1;
s32 setting_prompts = 0;
u8 setting_renderer = 0;
s32 setting_controls = -1;

s32 applied_scale = -1;
s32 applied_msaa = 1;
float widescreen_factor = 1.0f;
s32 unlocked_frame_rate = 0;
u8 frame_rate_30 = 0;
