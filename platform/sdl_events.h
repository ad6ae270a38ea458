// SDL's events through the layer, in one plain record. Device numbers follow
// SDL's gamepad numbering (buttons 0 south .. 20 touchpad, axes 0 left X ..
// 5 right trigger); keys are USB scancodes; controllers are named by their
// joystick instance id in every event, also when they are added.
#pragma once
#include <string>

#include "runtime/types.h"

enum class SdlEventType {
    other,
    quit,
    window_pixel_size_changed,
    window_focus_gained,
    window_focus_lost,
    key_down,
    key_up,
    mouse_motion,
    mouse_button_down,
    mouse_button_up,
    mouse_wheel,
    joystick_added,
    joystick_removed,
    joystick_button_down,
    joystick_button_up,
    joystick_axis_motion,
    joystick_hat_motion,
    gamepad_added,
    gamepad_removed,
    gamepad_button_down,
    gamepad_button_up,
    gamepad_axis_motion,
};

// Hat values, as SDL's.
enum HatBits : u8 { hat_up = 1, hat_right = 2, hat_down = 4, hat_left = 8 };

struct SDL_Window;

struct SdlEvent {
    SdlEventType type = SdlEventType::other;
    u32 which = 0;       // controller instance id
    int scancode = 0;    // keys
    bool repeat = false; // keys
    int button = 0;      // mouse, joystick and gamepad buttons; hat number
    int axis = 0;        // joystick and gamepad axes
    int value = 0;       // axis value (-32768..32767) or hat bits
    float x = 0.0f;      // mouse position in window units
    float y = 0.0f;
    float wheel_y = 0.0f;
};

// Takes the next waiting event; false when there is none.
bool sdl_poll_event(SdlEvent& event);
// Waits up to `timeout_ms` for an event.
bool sdl_wait_event(SdlEvent& event, int timeout_ms);

// The keyboard's state by scancode (numkeys entries), mouse buttons as a bit
// mask (bit n-1 for button n) with the position in window units.
const u8* sdl_keyboard_state(int& numkeys);
u32 sdl_mouse_state(float& x, float& y);
// SDL's name of a scancode; empty when it has none.
std::string sdl_scancode_name(int scancode);
// Whether the window exists and has input focus.
bool sdl_window_input_focus(SDL_Window* window);
// Milliseconds since SDL started, for input timing.
u64 sdl_input_ticks_ms();
void sdl_show_cursor(bool show);
bool sdl_cursor_visible();
