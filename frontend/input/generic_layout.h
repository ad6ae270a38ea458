// How a controller without an SDL gamepad mapping is read: its joystick
// buttons 0..11 stand for fixed gamepad buttons and triggers, hat 0 for the
// D-pad, joystick axes 0..3 for the two sticks.
#pragma once
#include "frontend/input/bindings.h"

constexpr int generic_button_count = 12;
// The binding that joystick button 0..11 stands for.
Binding generic_binding_of_joystick_button(int button);
// The joystick button that gamepad button `code` reads; -1 when it has none
// (the guide, the D-pad, which reads the hat, and buttons 15 and above).
int generic_joystick_button_of_pad_button(int code);
// The hat bit of D-pad button 11..14; 0 for any other button.
u8 generic_hat_bit_of_pad_button(int code);
