// Stand-ins until the modal screens land: opening one only counts; it closes
// at once, restarting the frame pacing as a closing screen does.
#include "frontend/frontend_state.h"
#include "frontend/screens/controls_screen.h"
#include "frontend/screens/screens_standin.h"
#include "frontend/screens/settings_screen.h"
#include "platform/sdl_clock.h"

ScreensOpened screens_opened;
u8 settings_screen_open = 0;

void settings_screen_run() {
    screens_opened.settings++;
    pacing_target_ns = s64(sdl_ticks_ns());
}

void run_controls_screen() {
    screens_opened.controls++;
    pacing_target_ns = s64(sdl_ticks_ns());
}
