// The modal settings and pause screen.
#pragma once
#include "runtime/types.h"

// Runs the screen's own loop until it is closed.
void settings_screen_run();

// 1 while the settings or the controls screen runs.
extern u8 settings_screen_open;
