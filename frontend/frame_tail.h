// The tail of every presented picture as the front end runs it: the end of
// the frame (counting, movie tick, state loads, statistics, presentation) and
// the event pump, with the flags they share.
#pragma once
#include <vector>

#include "devices/gpu.h"
#include "render/present_frame.h"

struct SdlEvent;

extern u64 last_image_mark;         // image counter (or movie frame address) last presented
extern u8 quit_flag;                // the program ends at the next frame tail
extern u8 fast_forward;             // turbo or Tab held; refreshed by every event pump
extern u8 screenshot_requested;     // F12 pressed; taken by the frame overlay
extern s32 start_select_frames;     // consecutive event pumps with START and SELECT held
extern std::vector<u32> convert_buffer;  // the software picture, 0x00RRGGBB

// Sets the quit flag (the in-game menu's exit entry).
void frontend_request_quit();

// The options for a picture whose display starts at line `display_y`: the
// aspect setting, 4:3 for a full-screen still picture, at most 16:9 for a
// movie; CRT and FXAA from the settings.
PresentOptions present_options_for(u32 display_y);
// The same for the picture the GPU displays now.
PresentOptions current_present_options();

// The cursor rule of the event pump, for the modal screens' own loops: with an
// event, mouse motion, a button press or the wheel shows the cursor; with
// null, a cursor left still for more than 2 seconds is hidden.
void cursor_autohide(const SdlEvent* event);
