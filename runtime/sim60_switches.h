// The 60 Hz simulation's switches, read in place by the game's frame step, the
// front end and the interpreter; the simulation's service sets them.
#pragma once
#include "runtime/types.h"

// Non-zero while the simulation runs.
extern u32 sim60_active;
// Non-zero while the front end's 60-frame stepping is in force.
extern u32 fps60_frontend_step;
