// The stand-in host input, for tests to drive and inspect.
#pragma once
#include "runtime/types.h"

struct InputStandin {
    u16 port0_buttons = 0xFFFF;     // active low, as the pad word holds them
    bool rewind_held = false;       // the rewind binding held
    bool controls_request = false;  // what take_controls_screen_request answers once
    u64 mouse_events = 0;           // events handed to input_mouse_event
};
extern InputStandin input_standin;
