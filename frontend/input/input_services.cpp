#include <algorithm>

#include "frontend/frontend.h"
#include "frontend/input.h"
#include "frontend/input/input_state.h"
#include "frontend/scripted_input.h"
#include "platform/sdl_events.h"
#include "platform/sdl_gamepad.h"
#include "render/present_rect.h"
#include "runtime/settings.h"

namespace {
constexpr int rewind_row = 15;
constexpr u64 same_rumble_window_ms = 50;
}  // namespace

void input_mouse_event(const SdlEvent& e) {
    if (!input_window_focused()) return;
    InputState& s = input_state;
    const bool menu = ingame_menu_shows();
    switch (e.type) {
        case SdlEventType::mouse_motion: s.menu_moved = true; break;
        case SdlEventType::mouse_button_down:
            if (!menu) break;
            if (e.button == 1) s.menu_left_click = true;
            if (e.button == 3) s.menu_right_click = true;
            break;
        case SdlEventType::mouse_wheel:
            if (e.wheel_y == 0.0f) break;
            if (menu)
                s.menu_wheel += e.wheel_y > 0.0f ? -1 : 1;
            else
                s.wheel_pending = std::min(s.wheel_pending, 2) + 1;  // at most three notches wait
            break;
        default: break;
    }
}

MenuMouseState input_menu_mouse() {
    InputState& s = input_state;
    MenuMouseState m;
    m.moved = s.menu_moved;
    m.left_click = s.menu_left_click;
    m.right_click = s.menu_right_click;
    m.wheel = s.menu_wheel;
    s.menu_moved = s.menu_left_click = s.menu_right_click = false;
    s.menu_wheel = 0;
    float x = 0.0f, y = 0.0f;
    sdl_mouse_state(x, y);
    if (input_window_focused()) {
        float ux = 0.0f, uy = 0.0f;
        m.inside = window_to_ui_coords(x, y, ux, uy);
        m.y = uy / 480.0f;
    }
    return m;
}

void input_pulse_buttons(u16 bits) {
    input_state.pulse_bits = bits;
    input_state.pulse_until = sdl_input_ticks_ms() + 100;
}

void input_suppress_until_release() { input_state.release_latch = 1; }

void request_controls_screen() { input_state.controls_requested = 1; }

bool take_controls_screen_request() {
    const bool requested = input_state.controls_requested != 0;
    input_state.controls_requested = 0;
    return requested;
}

bool input_rewind_held() {
    if (ingame_menu_shows()) return false;
    const u64 frame = emulated_frame_count();
    for (const PressEntry& e : press_entries)
        if (e.buttons == 0 && frame >= e.first && frame < e.end) return true;
    for (const auto& set : binding_sets)
        for (const Binding& b : set[rewind_row])
            if (binding_active(b)) return true;
    return false;
}

void input_rumble(int port, u8 small, u8 large) {
    if (port != 0 || settings.controls == 0 || controllers.empty()) return;
    InputState& s = input_state;
    const u64 now = sdl_input_ticks_ms();
    // The game repeats its motor values every frame: the same ones again soon are dropped.
    if (s.rumble_sent && small == s.rumble_small && large == s.rumble_large &&
        now - s.rumble_at_ms < same_rumble_window_ms)
        return;
    s.rumble_sent = true;
    s.rumble_small = small;
    s.rumble_large = large;
    s.rumble_at_ms = now;
    const u32 ms = small || large ? 100 : 0;
    for (const ControllerEntry& c : controllers)
        if (c.gamepad) sdl_gamepad_rumble(c.gamepad, u16(large * 257), small ? 0xFFFF : 0, ms);
}
