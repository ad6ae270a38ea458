// The program's one thin layer over SDL2: everything else calls these, never SDL.
// This header holds the library's life, errors, message boxes and the machine
// facts SDL knows; sdl_video.h, sdl_vulkan.h, sdl_audio.h, sdl_events.h,
// sdl_clock.h and sdl_gamepad.h hold the rest.
#pragma once
#include <string>

// Shows a modal error box and waits until it is closed. Works before SDL is started.
void sdl_show_error_box(const char* title, const char* text);

// Starts video, joysticks and gamepads (and events with them). False when SDL
// cannot start them; sdl_error() says why.
bool sdl_start();
// Starts the audio part on its own, so that a machine without sound still runs.
bool sdl_start_audio();
// Shuts every started part of SDL down.
void sdl_stop();

// The text of SDL's last error.
std::string sdl_error();

// Adds the gamepad mappings of a gamecontrollerdb.txt file; returns how many
// were added, or -1 when the file could not be read.
int sdl_add_gamepad_mappings(const char* path);

// The logical processor count and the system's RAM in MB, as SDL sees them.
int sdl_cpu_count();
int sdl_system_ram_mb();
