// The 60 Hz simulation's switches, read in place by the game's frame step, the
// front end and the interpreter; the simulation's service sets them.
#pragma once
#include "runtime/types.h"

// Non-zero while the simulation runs.
extern u32 sim60_active;
// Non-zero on the front-end loop's extra passes at the display rate (every
// second pass while settings_applied.frontend_60fps is set): the loop leaves
// out its memory-card check and its controller processing then.
extern u32 frontend_extra_pass;
