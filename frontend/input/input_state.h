// What the input services keep between calls (main thread, process lifetime).
#pragma once
#include "runtime/types.h"

struct InputState {
    s32 wheel_pending = 0;     // wheel notches not yet pressed, at most 3
    u64 wheel_hold_until = 0;  // input clock ms until which the wheel binding is pressed
    u64 wheel_next_at = 0;     // earliest start of the next notch's press
    bool wheel_held = false;   // the wheel binding, as the last pad word saw it
    bool menu_moved = false;
    bool menu_left_click = false;
    bool menu_right_click = false;
    s32 menu_wheel = 0;
    u16 pulse_bits = 0;
    u64 pulse_until = 0;
    u8 release_latch = 0;
    u8 controls_requested = 0;
    bool rumble_sent = false;  // a rumble command got through; the next three describe it
    u8 rumble_small = 0;
    u8 rumble_large = 0;
    u64 rumble_at_ms = 0;
    s32 aim_facing = -1;       // the last facing written by the aim hook; -1 for none
};
extern InputState input_state;

// The game ran one of its menus within the last four emulated frames.
bool ingame_menu_shows();
// The window has input focus.
bool input_window_focused();
