// What the stand-in frame overlay was called with, for tests to inspect.
#pragma once
#include "runtime/types.h"

struct OverlayStandin {
    u64 game_pictures = 0;   // calls with a game picture
    u64 movie_pictures = 0;  // calls with a replacement-movie frame
};
extern OverlayStandin overlay_standin;
