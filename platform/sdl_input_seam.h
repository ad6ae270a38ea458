// Tests stand in for the player: while `enabled`, the SDL2 layer answers its
// keyboard state, mouse state, window input focus and input millisecond clock
// from this record instead of from SDL.
#pragma once
#include "runtime/types.h"

struct SdlInputSeam {
    bool enabled = false;
    u8 keys[512] = {};        // by scancode, 1 = down
    u32 mouse_buttons = 0;    // bit n-1 for button n
    float mouse_x = 0.0f;     // window units
    float mouse_y = 0.0f;
    bool focus = false;       // the window has input focus
    u64 ticks_ms = 0;
};
extern SdlInputSeam sdl_input_seam;
