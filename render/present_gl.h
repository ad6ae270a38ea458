// The OpenGL presentation: it owns the window's OpenGL 3.3 core context (the
// hardware renderer's OpenGL back end draws in the same context) and draws
// the picture, the overlay and the pictures into the window. Every operation
// does nothing while no context exists.
#pragma once
#include <string>
#include <vector>

#include "render/present_frame.h"

struct SDL_Window;

bool gl_present_init(SDL_Window* window);
void gl_present_shutdown();
bool gl_present_set_vsync(bool on);
void gl_present_upload_frame(const u32* pixels, s32 width, s32 height, const PresentOptions& options);
void gl_present_frame(u32 texture, s32 texture_width, s32 texture_height, s32 x, s32 y, s32 w, s32 h, s32 lines,
                      const PresentOptions& options);
void gl_present_repeat_last(const PresentOptions& options);
// Draws the rectangle of the texture into the window with the options' passes.
void gl_present_draw(u32 texture, s32 texture_width, s32 texture_height, s32 x, s32 y, s32 w, s32 h, s32 lines,
                     const PresentOptions& options);
SDL_Renderer* gl_present_overlay_begin();
void gl_present_overlay_end();
void gl_present_overlay_picture(s32 slot, const u32* pixels, s32 width, s32 height, s32 x, s32 y, bool upload);
void gl_present_finish();
bool gl_present_screenshot(const char* path);

// Reads the window's picture as it is now, rows top first, as 0xAARRGGBB
// words; false while no presentation runs.
bool gl_present_read_window(std::vector<u32>& pixels, s32& width, s32& height);
// The CRT program's fragment source: its head, the shared body and its main.
const std::string& crt_program_source();
