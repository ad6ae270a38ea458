// The stand-in replacement screens, for tests to drive and inspect.
#pragma once
#include "replacements/screens.h"

struct ScreensStandin {
    bool still_picture = false;  // what screens_still_picture answers
    u32 updates = 0;
    u32 tracking_resets = 0;
};
extern ScreensStandin screens_standin;
