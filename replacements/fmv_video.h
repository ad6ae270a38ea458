// The replacement movie's pictures as the front end's frame tail sees them.
#pragma once
#include "runtime/types.h"

// The per-frame step: `movie_on_screen` is true while the game shows its own
// movie (display on, 24-bit colour, the movie decoder running).
void fmv_frame_tick(bool movie_on_screen);
// The current frame's pixels (0x00RRGGBB, rows top first) and size, or null
// when no replacement movie plays or no frame is ready; the address changes
// with every new frame.
const u32* fmv_video_frame(s32& width, s32& height);
