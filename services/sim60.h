// The 60 Hz simulation's switches as the machine core reads them.
#pragma once
#include "runtime/types.h"

// 1 when --sim60 forces the simulation in every level.
extern u8 sim60_forced;
// Non-zero while the simulation runs; read in place by the game's frame step.
extern u32 sim60_active;
// Non-zero while the front end's 60-frame stepping is in force.
extern u32 fps60_frontend_step;
// Decides whether the simulation runs now and sets the cycle factor.
void sim60_update_level();
