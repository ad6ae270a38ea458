// Where the player stood on screen in the last game frame.
#pragma once

// True with the player's projected position in console display pixels (x
// across the displayed width, y down the displayed lines) when it is known.
bool player_screen_position(float& x, float& y);
