#include "tests/support/virtual_pads.h"

namespace {

int record_rumble(void* userdata, Uint16 low, Uint16 high) {
    auto* pad = static_cast<VirtualPad*>(userdata);
    pad->rumble_low = low;
    pad->rumble_high = high;
    pad->rumble_calls++;
    return 0;
}

bool attach(VirtualPad& pad, SDL_VirtualJoystickDesc& desc) {
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.userdata = &pad;
    desc.Rumble = record_rumble;
    pad.device_index = SDL_JoystickAttachVirtualEx(&desc);
    if (pad.device_index < 0) return false;
    pad.instance_id = SDL_JoystickGetDeviceInstanceID(pad.device_index);
    pad.handle = SDL_JoystickOpen(pad.device_index);
    return pad.handle != nullptr;
}

}  // namespace

bool virtual_gamepad_attach(VirtualPad& pad, u16 vendor, u16 product, const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    return attach(pad, desc);
}

bool virtual_joystick_attach(VirtualPad& pad, const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 4;
    desc.nbuttons = 12;
    desc.nhats = 1;
    desc.vendor_id = 0x1234;
    desc.product_id = 0x5678;
    desc.name = name;
    return attach(pad, desc);
}

void virtual_pad_detach(VirtualPad& pad) {
    if (pad.handle) SDL_JoystickClose(pad.handle);
    if (pad.instance_id >= 0) {
        for (int i = 0; i < SDL_NumJoysticks(); i++)
            if (SDL_JoystickGetDeviceInstanceID(i) == pad.instance_id) SDL_JoystickDetachVirtual(i);
    }
    pad = VirtualPad{};
}

void virtual_pad_button(VirtualPad& pad, int button, bool down) {
    SDL_JoystickSetVirtualButton(pad.handle, button, down ? 1 : 0);
    SDL_JoystickUpdate();
}
void virtual_pad_axis(VirtualPad& pad, int axis, int value) {
    SDL_JoystickSetVirtualAxis(pad.handle, axis, Sint16(value));
    SDL_JoystickUpdate();
}
void virtual_pad_hat(VirtualPad& pad, int hat, u8 value) {
    SDL_JoystickSetVirtualHat(pad.handle, hat, value);
    SDL_JoystickUpdate();
}
