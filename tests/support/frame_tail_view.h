// The pictures the real frame tail presents, seen by a test without a window.
#pragma once
#include "runtime/types.h"

// Puts the front end's frame-tail state back as at start, without a window.
void frame_tail_reset();

// Lets the tail present: graphics counted as started (the software picture is
// converted), turbo on so that pacing never sleeps, and column 0 of every
// video-memory line marked with its own line number.
void frame_tail_view_begin();
// Frame tails run since the last reset.
u64 frame_tails();
// The video-memory line the last presented picture started at, read back from
// the markers.
u32 presented_display_y();
