// Where the picture goes in the window: the aspect mode's rectangle, the 4:3
// rectangle of the UI overlay, and window positions mapped into the picture.
#pragma once
#include "runtime/types.h"

struct SDL_Window;

struct PictureRect {
    float x = 0, y = 0, w = 0, h = 0;  // output pixels; y counts from the top for the window,
                                       // from the bottom for OpenGL's viewport (centred: the same)
};

// The picture rectangle of the last draw (written by present_aspect_rect).
extern PictureRect game_picture_rect;
// The window the running presentation draws into; null while none runs.
extern SDL_Window* present_window;

// Sets game_picture_rect for the aspect mode (0 4:3, 1 16:9, 2 16:10, 3 and
// any other value the output's own ratio, 4 21:9, 5 32:9) in an output of
// width x height pixels: the largest centred rectangle of that ratio.
void present_aspect_rect(s32 aspect, s32 width, s32 height);
// The largest 4:3 rectangle centred in width x height.
PictureRect present_fit_4_3(float width, float height);
// Maps a window position (in the window system's units) into the 640 x 480
// space of the picture as it was last drawn; true when it falls inside it.
// Before any picture was drawn every position is outside, at (0, 0).
bool window_to_ui_coords(float x, float y, float& u, float& v);
