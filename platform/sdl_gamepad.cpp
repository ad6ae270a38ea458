#include "platform/sdl_gamepad.h"

#include <SDL.h>

namespace {

// SDL2 opens devices by their index in its current list.
int device_index_of(u32 instance_id) {
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n; i++)
        if (u32(SDL_JoystickGetDeviceInstanceID(i)) == instance_id) return i;
    return -1;
}

SDL_GameController* pad_of(SdlGamepad* pad) { return reinterpret_cast<SDL_GameController*>(pad); }
SDL_Joystick* stick_of(SdlJoystick* stick) { return reinterpret_cast<SDL_Joystick*>(stick); }

std::string text_or_empty(const char* s) { return s ? s : ""; }

}  // namespace

bool sdl_is_gamepad(u32 instance_id) {
    int index = device_index_of(instance_id);
    return index >= 0 && SDL_IsGameController(index);
}

SdlGamepad* sdl_gamepad_open(u32 instance_id) {
    int index = device_index_of(instance_id);
    if (index < 0) return nullptr;
    return reinterpret_cast<SdlGamepad*>(SDL_GameControllerOpen(index));
}

u16 sdl_gamepad_vendor(SdlGamepad* pad) { return SDL_GameControllerGetVendor(pad_of(pad)); }

SdlGamepadType sdl_gamepad_type(SdlGamepad* pad) {
    switch (SDL_GameControllerGetType(pad_of(pad))) {
        case SDL_CONTROLLER_TYPE_XBOX360: return SdlGamepadType::xbox360;
        case SDL_CONTROLLER_TYPE_XBOXONE: return SdlGamepadType::xbox_one;
        case SDL_CONTROLLER_TYPE_PS3: return SdlGamepadType::ps3;
        case SDL_CONTROLLER_TYPE_PS4: return SdlGamepadType::ps4;
        case SDL_CONTROLLER_TYPE_PS5: return SdlGamepadType::ps5;
        default: return SdlGamepadType::other;
    }
}

void sdl_gamepad_close(SdlGamepad* pad) { SDL_GameControllerClose(pad_of(pad)); }
std::string sdl_gamepad_name(SdlGamepad* pad) { return text_or_empty(SDL_GameControllerName(pad_of(pad))); }

bool sdl_gamepad_button(SdlGamepad* pad, int button) {
    return SDL_GameControllerGetButton(pad_of(pad), SDL_GameControllerButton(button)) != 0;
}

int sdl_gamepad_axis(SdlGamepad* pad, int axis) {
    return SDL_GameControllerGetAxis(pad_of(pad), SDL_GameControllerAxis(axis));
}

bool sdl_gamepad_rumble(SdlGamepad* pad, u16 low, u16 high, u32 ms) {
    return SDL_GameControllerRumble(pad_of(pad), low, high, ms) == 0;
}

SdlJoystick* sdl_joystick_open(u32 instance_id) {
    int index = device_index_of(instance_id);
    if (index < 0) return nullptr;
    return reinterpret_cast<SdlJoystick*>(SDL_JoystickOpen(index));
}

void sdl_joystick_close(SdlJoystick* stick) { SDL_JoystickClose(stick_of(stick)); }
std::string sdl_joystick_name(SdlJoystick* stick) { return text_or_empty(SDL_JoystickName(stick_of(stick))); }
bool sdl_joystick_button(SdlJoystick* stick, int button) { return SDL_JoystickGetButton(stick_of(stick), button) != 0; }
int sdl_joystick_axis(SdlJoystick* stick, int axis) { return SDL_JoystickGetAxis(stick_of(stick), axis); }
u8 sdl_joystick_hat(SdlJoystick* stick, int hat) { return SDL_JoystickGetHat(stick_of(stick), hat); }
int sdl_joystick_axis_count(SdlJoystick* stick) { return SDL_JoystickNumAxes(stick_of(stick)); }
int sdl_joystick_hat_count(SdlJoystick* stick) { return SDL_JoystickNumHats(stick_of(stick)); }
