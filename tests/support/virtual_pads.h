// Controllers for the input tests: SDL's virtual joysticks, either typed
// gamepads (SDL maps them by their type) or generic joysticks without a mapping.
#pragma once
#include <SDL.h>

#include "runtime/types.h"

struct VirtualPad {
    int device_index = -1;
    SDL_JoystickID instance_id = -1;
    SDL_Joystick* handle = nullptr;  // the test's own handle, to set buttons and axes
    u16 rumble_low = 0;
    u16 rumble_high = 0;
    int rumble_calls = 0;
};

// A gamepad of 6 axes and 21 buttons by vendor and product.
bool virtual_gamepad_attach(VirtualPad& pad, u16 vendor, u16 product, const char* name);
// A joystick of 4 axes, 12 buttons and one hat that SDL has no mapping for.
bool virtual_joystick_attach(VirtualPad& pad, const char* name);
void virtual_pad_detach(VirtualPad& pad);
void virtual_pad_button(VirtualPad& pad, int button, bool down);
void virtual_pad_axis(VirtualPad& pad, int axis, int value);
void virtual_pad_hat(VirtualPad& pad, int hat, u8 value);
