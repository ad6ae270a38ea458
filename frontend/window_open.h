// The program's window: its size from the display and the settings, and its
// creation with a renderer's presentation.
#pragma once
#include <string>

#include "platform/sdl_video.h"
#include "runtime/types.h"

struct WindowRequest {
    std::string title;
    int width = 0;
    int height = 0;
    bool background = false;  // shown without taking the focus (VELD_BACKGROUND)
    bool minimise = false;    // also minimised (VELD_BACKGROUND=min)
};

struct WindowSize {
    int width;
    int height;
};

// 240 x scale lines (1080 without a scale), made to fit the usable display area
// when it is known (never below 240 lines), at the aspect setting's ratio
// (stretch and unknown modes give 4:3).
WindowSize window_size_for(s32 aspect, int scale, const DisplayBounds* usable);

// Opens the window for renderer kind 0 (OpenGL) or 1 (Vulkan) and starts its
// presentation; false, with no window left, when either fails. A crash inside
// the window's creation sets opengl_window_crashed.
bool window_open(s32 kind, const WindowRequest& request);

// Called inside the guarded window creation when set: tests stand a driver
// crash in with it.
extern void (*window_create_fault)();
