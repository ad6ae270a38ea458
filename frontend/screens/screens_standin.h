// How often the stand-in modal screens were opened, for tests to read.
#pragma once

struct ScreensOpened {
    int settings = 0;
    int controls = 0;
};
extern ScreensOpened screens_opened;
