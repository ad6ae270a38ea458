// What the front end lays over a presented picture before the window's frame
// is shown.
#pragma once

// Called once for every presented picture, after the picture was drawn:
// `game_picture` is false for a replacement-movie frame. Finishes the frame.
void frontend_overlay_frame(bool game_picture);
