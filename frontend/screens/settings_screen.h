// The modal settings and pause screen.
#pragma once

// Runs the screen's own loop until it is closed.
void settings_screen_run();
