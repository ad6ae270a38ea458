// Save-state requests and loads as the front end makes them.
#pragma once
#include "runtime/cpu_context.h"

// Records a load for the next game frame: 0 the auto-save, 1..999 that slot,
// 1000 + i the i-th chapter.
void request_state_load(s32 n);
// Carries out a pending load. A successful load empties the audio stream, runs
// the reset after a load (runtime/reset_after_load.h) and goes on at the
// resume point (StateLoaded), so it does not return; a failure shows its
// message and returns.
void state_load_file(CpuContext* ctx);
