// The hardware renderer's frame recording for interpolation: what the GPU
// tells it about video-memory writes and display lists, and the front end's
// switch and end of each recorded frame.
#pragma once
#include "runtime/types.h"

void hwr_record_fill(s32 x, s32 y, s32 w, s32 h, u16 colour);
void hwr_record_vram_write(s32 x, s32 y, s32 w, s32 h);
void hwr_record_list_start();

// Switching recording on or off discards the frame recorded so far.
void hwr_set_recording(bool on);
// Stores the frame for the display rectangle: the slot 0-3, -1 when recording
// is off or the frame cannot be interpolated, -2 when nothing was recorded.
s32 hwr_frame_capture(s32 x, s32 y, s32 w, s32 h);
