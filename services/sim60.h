// The 60 Hz simulation's switch: which levels it runs in, the level learnt
// from the file names the game prints, the option that forces it, the
// frame-rate setting that blocks it, and the cycle factor.
#pragma once
#include <string>

#include "runtime/sim60_switches.h"

// 1 when --sim60 forces the simulation in every level.
extern u8 sim60_forced;
// The current level's name (lower case, no white space; empty when none is
// known) and whether it runs as a demo. Save states carry both.
extern std::string sim60_level;
extern u8 sim60_demo;
// Set by the frame hook around its own run of the game's frame routine.
extern u8 sim60_drawing;

// Whether the simulation runs in the level of that name.
bool sim60_level_listed(const std::string& name);
// Decides whether the simulation runs now (on when forced, else off when the
// frame rate is 30, else on in a listed level), logs a change, and sets the
// cycle factor: 1 while it runs or a level is known, else 8.
void sim60_update_level();
// Takes the level and the demo flag from a line the game printed, then decides.
void sim60_level_from_file(const std::string& line);
bool sim60_is_drawing();
