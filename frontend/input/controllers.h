// The connected controllers in connection order. The first is the one whose
// sticks, name and button style count; buttons and axes are read from all.
#pragma once
#include <string>
#include <vector>

#include "runtime/types.h"

struct SdlEvent;
struct SdlGamepad;
struct SdlJoystick;

// Exactly one handle is set: the gamepad when SDL has a mapping for the device,
// else the joystick, read through the generic layout.
struct ControllerEntry {
    u32 instance_id = 0;
    SdlGamepad* gamepad = nullptr;
    SdlJoystick* joystick = nullptr;
};
extern std::vector<ControllerEntry> controllers;

// Lists a controller on its added events and drops it on its removed events;
// true for those four event types, false for any other.
bool controllers_handle_event(const SdlEvent& event);
// Opens and lists a controller unless it is listed already; one log line.
void controller_add(u32 instance_id);
// SDL's name of the controller, or "Controller".
std::string controller_name(const ControllerEntry& entry);
// True when the controls setting is not keyboard and a controller is connected.
bool controllers_in_use();
