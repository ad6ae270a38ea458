#include "frontend/input/generic_layout.h"

#include "platform/sdl_events.h"

namespace {
constexpr Binding layout[generic_button_count] = {
    {binding_pad_button, 0, 0},  {binding_pad_button, 1, 0},  {binding_pad_button, 2, 0},
    {binding_pad_button, 3, 0},  {binding_pad_button, 9, 0},  {binding_pad_button, 10, 0},
    {binding_pad_axis, 4, 1},    {binding_pad_axis, 5, 1},    {binding_pad_button, 4, 0},
    {binding_pad_button, 6, 0},  {binding_pad_button, 7, 0},  {binding_pad_button, 8, 0},
};
}  // namespace

Binding generic_binding_of_joystick_button(int button) {
    if (button < 0 || button >= generic_button_count) return {};
    return layout[button];
}

int generic_joystick_button_of_pad_button(int code) {
    for (int i = 0; i < generic_button_count; i++)
        if (layout[i].kind == binding_pad_button && layout[i].code == code) return i;
    return -1;
}

u8 generic_hat_bit_of_pad_button(int code) {
    switch (code) {
        case 11: return hat_up;
        case 12: return hat_down;
        case 13: return hat_left;
        case 14: return hat_right;
        default: return 0;
    }
}
