#include <cmath>

#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/input.h"
#include "frontend/input/action_bits.h"
#include "frontend/input/generic_layout.h"
#include "frontend/input/input_state.h"
#include "frontend/scripted_input.h"
#include "platform/sdl_events.h"
#include "platform/sdl_gamepad.h"
#include "render/last_frame.h"
#include "render/player_position.h"
#include "render/present_rect.h"
#include "runtime/cpu_context.h"
#include "runtime/service_hooks.h"

InputState input_state;

namespace {

constexpr int aim_row = 4;
constexpr int axis_pressed_above = 16000;
constexpr s64 stick_deflected_above = 400000000;  // 20000 squared

// A joystick axis by its number; 0 for an axis the joystick does not have.
int joystick_axis(SdlJoystick* stick, int axis) {
    return axis >= 0 && axis < sdl_joystick_axis_count(stick) ? sdl_joystick_axis(stick, axis) : 0;
}

// A gamepad axis of a listed controller: the triggers of a generic joystick are its buttons 6 and 7.
int controller_axis(const ControllerEntry& c, int axis) {
    if (c.gamepad) return sdl_gamepad_axis(c.gamepad, axis);
    if (axis == 4 || axis == 5) return sdl_joystick_button(c.joystick, axis + 2) ? 32767 : 0;
    return joystick_axis(c.joystick, axis);
}

// A stick axis (0..3) of a listed controller.
int stick_axis(const ControllerEntry& c, int axis) {
    return c.gamepad ? sdl_gamepad_axis(c.gamepad, axis) : joystick_axis(c.joystick, axis);
}

bool pad_button_down(const ControllerEntry& c, int code) {
    if (c.gamepad) return sdl_gamepad_button(c.gamepad, code);
    if (u8 bit = generic_hat_bit_of_pad_button(code))
        return sdl_joystick_hat_count(c.joystick) > 0 && (sdl_joystick_hat(c.joystick, 0) & bit) != 0;
    int button = generic_joystick_button_of_pad_button(code);
    return button >= 0 && sdl_joystick_button(c.joystick, button);
}

bool key_down(int scancode) {
    int count = 0;
    const u8* keys = sdl_keyboard_state(count);
    return keys && scancode > 0 && scancode < count && keys[scancode];
}

// Step 3 of the pad word: each wheel notch presses the wheel binding for 100
// ms, with at least 70 ms let go before the next.
void update_wheel(bool controller_set) {
    InputState& s = input_state;
    if (controller_set) {
        s.wheel_held = false;
        return;
    }
    const u64 now = sdl_input_ticks_ms();
    if (now < s.wheel_hold_until) {
        s.wheel_held = true;
    } else if (s.wheel_pending > 0 && now >= s.wheel_next_at) {
        s.wheel_pending--;
        s.wheel_hold_until = now + 100;
        s.wheel_next_at = now + 170;
        s.wheel_held = true;
    } else {
        s.wheel_held = false;
    }
}

// Where the mouse aims from, in UI pixels: the player when the last game frame
// drew it, else a fixed point a little below the centre.
void aim_origin(float& ox, float& oy) {
    ox = 320.0f;
    oy = 270.0f;
    if (!current_context() || service_hooks.frame_drawer_frame() + 2 < emulated_frame_count()) return;
    float px = 0.0f, py = 0.0f;
    if (!player_screen_position(px, py)) return;
    const LastFrame& p = last_presented_picture;
    if (!p.valid || p.h <= 0) return;
    const float height = float(p.lines);
    const float width = float(p.w) * height / float(p.h);
    if (width <= 0.0f || height <= 0.0f) return;  // a picture of no size shows no player
    ox = px / width * 640.0f;
    oy = py / height * 480.0f;
}

}  // namespace

bool ingame_menu_shows() {
    const u64 menu = service_hooks.ingame_menu_frame();
    return menu != 0 && emulated_frame_count() - menu < 4;
}

bool input_window_focused() { return sdl_window_input_focus(window); }

bool binding_active(const Binding& b) {
    switch (b.kind) {
        case binding_key: return key_down(b.code);
        case binding_mouse_button: {
            if (!input_window_focused() || b.code < 1 || b.code > 32) return false;
            float x = 0.0f, y = 0.0f;
            return (sdl_mouse_state(x, y) >> (b.code - 1)) & 1;
        }
        case binding_mouse_wheel: return input_state.wheel_held;
        case binding_pad_button:
            for (const ControllerEntry& c : controllers)
                if (pad_button_down(c, b.code)) return true;
            return false;
        case binding_pad_axis:
            for (const ControllerEntry& c : controllers)
                if (controller_axis(c, b.code) * b.direction > axis_pressed_above) return true;
            return false;
        case binding_stick: {
            float x = 0.0f, y = 0.0f;
            return stick_vector(b.code, x, y);
        }
        default: return false;
    }
}

bool stick_vector(int stick, float& x, float& y) {
    const int axis = stick ? 2 : 0;
    for (const ControllerEntry& c : controllers) {
        const s64 sx = stick_axis(c, axis);
        const s64 sy = stick_axis(c, axis + 1);
        if (sx * sx + sy * sy > stick_deflected_above) {
            x = float(sx);
            y = float(sy);
            return true;
        }
    }
    return false;
}

bool aim_vector(bool controller_set, float& x, float& y) {
    for (const Binding& b : binding_sets[controller_set ? 1 : 0][aim_row]) {
        if (b.kind == binding_stick) {
            if (stick_vector(b.code, x, y)) return true;
            continue;
        }
        if (!binding_active(b) || !input_window_focused()) continue;
        float mx = 0.0f, my = 0.0f, ux = 0.0f, uy = 0.0f, ox = 0.0f, oy = 0.0f;
        sdl_mouse_state(mx, my);
        window_to_ui_coords(mx, my, ux, uy);
        aim_origin(ox, oy);
        const float vx = ux - ox;
        const float vy = uy - oy;
        if (vx * vx + vy * vy > 64.0f) {
            x = vx;
            y = vy;
            return true;
        }
    }
    return false;
}

u64 input_pad_word(int port, bool analog) {
    constexpr u64 sticks_at_rest = 0x80808080ull << 24;
    if (port != 0) return 0xFFFF | sticks_at_rest;

    const bool controller_set = controllers_in_use();
    const auto& set = binding_sets[controller_set ? 1 : 0];
    const bool menu = ingame_menu_shows();
    update_wheel(controller_set);

    u16 pressed = 0;
    for (int row = 0; row < input_action_count; row++) {
        if (row == aim_row) continue;
        for (const Binding& b : set[row]) {
            if (analog && b.kind == binding_pad_axis && (b.code == 0 || b.code == 1)) continue;
            if (menu && (b.kind == binding_mouse_button || b.kind == binding_mouse_wheel)) continue;
            if (binding_active(b)) pressed |= action_console_bits(row);
        }
    }

    float x = 0.0f, y = 0.0f;
    if (!menu && aim_vector(controller_set, x, y)) {
        const float edge = 0.38f * std::sqrt(x * x + y * y);
        if (y < -edge) pressed |= 0x1000;  // TRIANGLE
        if (y > edge) pressed |= 0x4000;   // CROSS
        if (x < -edge) pressed |= 0x8000;  // SQUARE
        if (x > edge) pressed |= 0x2000;   // CIRCLE
    }

    if (sdl_input_ticks_ms() < input_state.pulse_until) pressed |= input_state.pulse_bits;

    u16 reported = pressed;
    if (input_state.release_latch) {
        reported = 0;
        if (!pressed) input_state.release_latch = 0;
    }

    const u64 frame = emulated_frame_count();
    for (const PressEntry& e : press_entries)
        if (frame >= e.first && frame < e.end) reported |= e.buttons;

    u64 sticks = sticks_at_rest;
    if (controller_set) {
        sticks = 0;
        for (int axis = 0; axis < 4; axis++)
            sticks |= u64(u32(stick_axis(controllers.front(), axis) + 32768) >> 8) << (24 + 8 * axis);
    }
    return u64(u16(~reported)) | (1ull << 16) | sticks;
}
