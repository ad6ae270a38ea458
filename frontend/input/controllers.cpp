#include "frontend/input/controllers.h"

#include <algorithm>

#include "platform/sdl_events.h"
#include "platform/sdl_gamepad.h"
#include "runtime/log.h"
#include "runtime/settings.h"

std::vector<ControllerEntry> controllers;

namespace {

void controller_remove(u32 instance_id) {
    auto it = std::find_if(controllers.begin(), controllers.end(),
                           [&](const ControllerEntry& c) { return c.instance_id == instance_id; });
    if (it == controllers.end()) return;
    if (it->gamepad) sdl_gamepad_close(it->gamepad);
    if (it->joystick) sdl_joystick_close(it->joystick);
    controllers.erase(it);
}

}  // namespace

void controller_add(u32 instance_id) {
    for (const ControllerEntry& c : controllers)
        if (c.instance_id == instance_id) return;  // announced as joystick and as gamepad
    ControllerEntry entry{.instance_id = instance_id};
    if (sdl_is_gamepad(instance_id)) {
        entry.gamepad = sdl_gamepad_open(instance_id);
        if (!entry.gamepad) return;
        log_line(log_host, "controller connected: %s", sdl_gamepad_name(entry.gamepad).c_str());
    } else {
        entry.joystick = sdl_joystick_open(instance_id);
        if (!entry.joystick) return;
        log_line(log_host,
                 "controller connected: %s (no SDL mapping, using a generic layout; a line for it in "
                 "gamecontrollerdb.txt gives exact buttons)",
                 sdl_joystick_name(entry.joystick).c_str());
    }
    controllers.push_back(entry);
}

bool controllers_handle_event(const SdlEvent& event) {
    switch (event.type) {
        case SdlEventType::joystick_added:
        case SdlEventType::gamepad_added: controller_add(event.which); return true;
        case SdlEventType::joystick_removed:
        case SdlEventType::gamepad_removed: controller_remove(event.which); return true;
        default: return false;
    }
}

std::string controller_name(const ControllerEntry& entry) {
    std::string name = entry.gamepad ? sdl_gamepad_name(entry.gamepad)
                       : entry.joystick ? sdl_joystick_name(entry.joystick) : std::string();
    return name.empty() ? "Controller" : name;
}

bool controllers_in_use() { return settings.controls != 0 && !controllers.empty(); }
