#include "frontend/input/binding_capture.h"

#include <cstdlib>

#include "frontend/input/generic_layout.h"
#include "platform/sdl_events.h"
#include "platform/sdl_gamepad.h"

namespace {

constexpr int capture_threshold = 24000;
constexpr int scancode_escape = 41;

bool capture_pad(const SdlEvent& e, Binding& out) {
    switch (e.type) {
        case SdlEventType::gamepad_button_down:
            out = {binding_pad_button, s16(e.button), 0};
            return true;
        case SdlEventType::gamepad_axis_motion:
            if (std::abs(e.value) < capture_threshold) return false;
            out = {binding_pad_axis, s16(e.axis), s8(e.value < 0 ? -1 : 1)};
            return true;
        default: break;
    }
    const bool joystick_event = e.type == SdlEventType::joystick_button_down ||
                                e.type == SdlEventType::joystick_axis_motion ||
                                e.type == SdlEventType::joystick_hat_motion;
    // A mapped device's input also arrives as gamepad events.
    if (!joystick_event || sdl_is_gamepad(e.which)) return false;
    switch (e.type) {
        case SdlEventType::joystick_button_down:
            if (e.button < 0 || e.button >= generic_button_count) return false;
            out = generic_binding_of_joystick_button(e.button);
            return true;
        case SdlEventType::joystick_axis_motion:
            if (e.axis < 0 || e.axis > 3 || std::abs(e.value) < capture_threshold) return false;
            out = {binding_pad_axis, s16(e.axis), s8(e.value < 0 ? -1 : 1)};
            return true;
        case SdlEventType::joystick_hat_motion: {
            if (e.button != 0) return false;
            int code = e.value & hat_up ? 11 : e.value & hat_down ? 12 : e.value & hat_left ? 13
                     : e.value & hat_right ? 14 : 0;
            if (!code) return false;
            out = {binding_pad_button, s16(code), 0};
            return true;
        }
        default: return false;
    }
}

bool capture_keyboard_mouse(const SdlEvent& e, Binding& out) {
    switch (e.type) {
        case SdlEventType::key_down:
            if (e.repeat || e.scancode == scancode_escape) return false;
            out = {binding_key, s16(e.scancode), 0};
            return true;
        case SdlEventType::mouse_button_down:
            if (e.button < 1 || e.button > 5) return false;
            out = {binding_mouse_button, s16(e.button), 0};
            return true;
        case SdlEventType::mouse_wheel:
            if (e.wheel_y == 0.0f) return false;
            out = {binding_mouse_wheel, 0, 0};
            return true;
        default: return false;
    }
}

}  // namespace

bool binding_capture_from_event(bool controller_set, const SdlEvent& event, Binding& out) {
    return controller_set ? capture_pad(event, out) : capture_keyboard_mouse(event, out);
}
