#include "platform/sdl_events.h"

#include <SDL.h>

#include "platform/sdl_input_seam.h"

SdlInputSeam sdl_input_seam;

namespace {

// SDL2 names a newly added device by its device index; everything else by
// its instance id.
u32 instance_of_device(int device_index) { return u32(SDL_JoystickGetDeviceInstanceID(device_index)); }

bool translate(const SDL_Event& e, SdlEvent& out) {
    out = SdlEvent{};
    switch (e.type) {
        case SDL_QUIT: out.type = SdlEventType::quit; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: out.type = SdlEventType::window_pixel_size_changed; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = SdlEventType::window_focus_gained; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: out.type = SdlEventType::window_focus_lost; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = e.type == SDL_KEYDOWN ? SdlEventType::key_down : SdlEventType::key_up;
            out.scancode = e.key.keysym.scancode;
            out.repeat = e.key.repeat != 0;
            break;
        case SDL_MOUSEMOTION:
            out.type = SdlEventType::mouse_motion;
            out.x = float(e.motion.x);
            out.y = float(e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? SdlEventType::mouse_button_down : SdlEventType::mouse_button_up;
            out.button = e.button.button;
            out.x = float(e.button.x);
            out.y = float(e.button.y);
            break;
        case SDL_MOUSEWHEEL:
            out.type = SdlEventType::mouse_wheel;
            out.wheel_y = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) out.wheel_y = -out.wheel_y;
            break;
        case SDL_JOYDEVICEADDED:
            out.type = SdlEventType::joystick_added;
            out.which = instance_of_device(e.jdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            out.type = SdlEventType::joystick_removed;
            out.which = u32(e.jdevice.which);
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            out.type = e.type == SDL_JOYBUTTONDOWN ? SdlEventType::joystick_button_down : SdlEventType::joystick_button_up;
            out.which = u32(e.jbutton.which);
            out.button = e.jbutton.button;
            break;
        case SDL_JOYAXISMOTION:
            out.type = SdlEventType::joystick_axis_motion;
            out.which = u32(e.jaxis.which);
            out.axis = e.jaxis.axis;
            out.value = e.jaxis.value;
            break;
        case SDL_JOYHATMOTION:
            out.type = SdlEventType::joystick_hat_motion;
            out.which = u32(e.jhat.which);
            out.button = e.jhat.hat;
            out.value = e.jhat.value;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            out.type = SdlEventType::gamepad_added;
            out.which = instance_of_device(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            out.type = SdlEventType::gamepad_removed;
            out.which = u32(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            out.type =
                e.type == SDL_CONTROLLERBUTTONDOWN ? SdlEventType::gamepad_button_down : SdlEventType::gamepad_button_up;
            out.which = u32(e.cbutton.which);
            out.button = e.cbutton.button;
            break;
        case SDL_CONTROLLERAXISMOTION:
            out.type = SdlEventType::gamepad_axis_motion;
            out.which = u32(e.caxis.which);
            out.axis = e.caxis.axis;
            out.value = e.caxis.value;
            break;
        default: break;
    }
    return true;
}

}  // namespace

bool sdl_poll_event(SdlEvent& event) {
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return false;
    return translate(e, event);
}

bool sdl_wait_event(SdlEvent& event, int timeout_ms) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, timeout_ms)) return false;
    return translate(e, event);
}

std::string sdl_scancode_name(int scancode) {
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return "";
    const char* name = SDL_GetScancodeName(SDL_Scancode(scancode));
    return name ? name : "";
}

const u8* sdl_keyboard_state(int& numkeys) {
    if (sdl_input_seam.enabled) {
        numkeys = int(sizeof sdl_input_seam.keys);
        return sdl_input_seam.keys;
    }
    return SDL_GetKeyboardState(&numkeys);
}

u32 sdl_mouse_state(float& x, float& y) {
    if (sdl_input_seam.enabled) {
        x = sdl_input_seam.mouse_x;
        y = sdl_input_seam.mouse_y;
        return sdl_input_seam.mouse_buttons;
    }
    int ix = 0;
    int iy = 0;
    Uint32 buttons = SDL_GetMouseState(&ix, &iy);
    x = float(ix);
    y = float(iy);
    return buttons;
}

bool sdl_window_input_focus(SDL_Window* window) {
    if (sdl_input_seam.enabled) return sdl_input_seam.focus;
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

u64 sdl_input_ticks_ms() { return sdl_input_seam.enabled ? sdl_input_seam.ticks_ms : SDL_GetTicks64(); }

void sdl_show_cursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
bool sdl_cursor_visible() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
