// What the front end lays over a presented picture before the window's frame
// is shown: screenshots, prompts, the notice, the toast, the version label
// and the frame-rate counter.
#pragma once
#include <string>

// Called once for every presented picture, after the picture was drawn:
// `game_picture` is false for a replacement-movie frame. Draws the overlay
// and finishes the frame.
void frontend_overlay_frame(bool game_picture);
// Everything frontend_overlay_frame does before the frame is finished.
void overlay_draw(bool game_picture);

// The path of an F12 screenshot taken at local time `stamp`
// ("YYYYmmdd_HHMMSS"): debug/shot_<stamp>.bmp, or with _2, _3 ... before
// ".bmp" while the name is taken.
std::string screenshot_path(const std::string& stamp);
