// The 60 Hz simulation's switches as the machine core reads them.
#pragma once
#include "runtime/sim60_switches.h"

// 1 when --sim60 forces the simulation in every level.
extern u8 sim60_forced;
// Decides whether the simulation runs now and sets the cycle factor.
void sim60_update_level();
