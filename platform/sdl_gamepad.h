// Gamepads (devices SDL has a mapping for) and plain joysticks through the SDL2
// layer, named by joystick instance id.
#pragma once
#include <string>

#include "runtime/types.h"

struct SdlGamepad;
struct SdlJoystick;

bool sdl_is_gamepad(u32 instance_id);

// Null when the device cannot be opened.
SdlGamepad* sdl_gamepad_open(u32 instance_id);
void sdl_gamepad_close(SdlGamepad* pad);
std::string sdl_gamepad_name(SdlGamepad* pad);  // empty when SDL has none
bool sdl_gamepad_button(SdlGamepad* pad, int button);
int sdl_gamepad_axis(SdlGamepad* pad, int axis);
// Motor strengths 0..65535 for `ms` milliseconds; false when the pad cannot rumble.
bool sdl_gamepad_rumble(SdlGamepad* pad, u16 low, u16 high, u32 ms);
// The USB vendor id (0 when unknown) and the kind of gamepad SDL takes it for.
u16 sdl_gamepad_vendor(SdlGamepad* pad);
enum class SdlGamepadType { other, xbox360, xbox_one, ps3, ps4, ps5 };
SdlGamepadType sdl_gamepad_type(SdlGamepad* pad);

SdlJoystick* sdl_joystick_open(u32 instance_id);
void sdl_joystick_close(SdlJoystick* stick);
std::string sdl_joystick_name(SdlJoystick* stick);
bool sdl_joystick_button(SdlJoystick* stick, int button);
int sdl_joystick_axis(SdlJoystick* stick, int axis);
u8 sdl_joystick_hat(SdlJoystick* stick, int hat);
int sdl_joystick_axis_count(SdlJoystick* stick);
int sdl_joystick_hat_count(SdlJoystick* stick);
