// Hands the settings that need an action to the running program.
#pragma once
#include "runtime/types.h"

// The frame-rate flags, the renderer's scale and MSAA, texture filtering and the
// widescreen factor.
void settings_apply();

// The render scale to run: supersampling (aa 2 or 3) raises it to twice the
// window's pixel height, up to 8 unless the setting is higher. A window height
// of 0 or less means no window.
s32 effective_render_scale(s32 scale, s32 aa, int window_pixel_height);
