// The replacement screens as the GPU sees them: they follow the pictures in
// the two display buffers (lines 0-239 and 256-495 of the left 512 columns).
#pragma once
#include "runtime/types.h"

// Runs the replacement screens for the frame.
void screens_update(const u16* vram);
// An upload into video memory.
void screens_track_upload(s32 x, s32 y, s32 w, s32 h);
// A copy moves the buffers' picture marks along with it.
void screens_track_copy(s32 src_x, s32 src_y, s32 dst_x, s32 dst_y, s32 w, s32 h);
// Drawing into the buffer holding line y1 ages its full-screen-picture mark.
void screens_note_draw(s32 y1);
// Whether the buffer holding line y shows a full-screen picture no replacement covers.
bool screens_still_picture(s32 y);
void screens_reset_tracking();
