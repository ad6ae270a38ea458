// Stand-in until host input lands: a plugged-in pad on port 0 with nothing
// pressed (unless a test presses buttons) and the sticks centred; nothing on
// port 1.
#include "frontend/input.h"
#include "frontend/input_standin.h"

InputStandin input_standin;

u64 input_pad_word(int port, bool) {
    if (port != 0) return 0xFFFF;
    return u64(input_standin.port0_buttons) | (1ull << 16) | (0x80808080ull << 24);
}
void input_rumble(int, u8, u8) {}

void controllers_handle_event(const SdlEvent&) { input_standin.controller_events++; }
void input_mouse_event(const SdlEvent&) { input_standin.mouse_events++; }

bool take_controls_screen_request() {
    bool requested = input_standin.controls_request;
    input_standin.controls_request = false;
    return requested;
}
