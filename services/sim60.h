// The 60 Hz simulation's switches as the machine core reads them.
#pragma once
#include <string>

#include "runtime/sim60_switches.h"

// 1 when --sim60 forces the simulation in every level.
extern u8 sim60_forced;
// The current level's name (lower case, no white space; empty when none is
// known) and whether it runs as a demo. Save states carry both.
extern std::string sim60_level;
extern u8 sim60_demo;
// Decides whether the simulation runs now and sets the cycle factor.
void sim60_update_level();
