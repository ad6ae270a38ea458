// The choice between pacing frames by the display's vertical sync and pacing
// them by the clock.
#pragma once

// Vertical sync can pace the game only on a display of about 60 Hz whose rate is known.
bool vsync_pacing_possible(bool rate_known, float hz);

// Reads the refresh rate of the window's display, asks presentation for vertical
// sync when it can pace, and sets refresh_hz, vsync_pacing and vsync_on from
// what presentation really does; logs the choice.
void choose_frame_pacing();
