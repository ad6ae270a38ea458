// The modal controls screen.
#pragma once

// Runs the screen's own loop until it is closed.
void run_controls_screen();
