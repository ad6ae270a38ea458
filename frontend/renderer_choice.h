// Which renderer the window starts with, and the fallbacks when it cannot.
#pragma once
#include "frontend/window_open.h"

// Vulkan first when --renderer asks for it, or without --renderer when there
// was no settings file or the renderer setting is Vulkan; else OpenGL first.
s32 first_renderer_choice(s32 override, bool settings_were_read, u8 renderer_setting);

// Opens the window with the first choice, else the other renderer. A driver
// crash while the first-choice OpenGL window was made saves Vulkan as the
// renderer and restarts the program, once per launch. Ends in the fatal report
// when neither renderer starts.
void open_window_with_fallbacks(const WindowRequest& request, bool settings_were_read);
