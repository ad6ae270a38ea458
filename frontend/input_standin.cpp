// Stand-in until host input lands: a plugged-in pad on port 0 with nothing
// pressed (unless a test presses buttons) and the sticks centred; nothing on
// port 1.
#include "frontend/frontend.h"
#include "frontend/input.h"
#include "frontend/input_standin.h"
#include "frontend/scripted_input.h"

InputStandin input_standin;

u64 input_pad_word(int port, bool) {
    if (port != 0) return 0xFFFF;
    return u64(input_standin.port0_buttons) | (1ull << 16) | (0x80808080ull << 24);
}
void input_rumble(int, u8, u8) {}

void input_mouse_event(const SdlEvent&) { input_standin.mouse_events++; }

bool take_controls_screen_request() {
    bool requested = input_standin.controls_request;
    input_standin.controls_request = false;
    return requested;
}

bool input_rewind_held() {
    if (input_standin.rewind_held) return true;
    const u64 f = emulated_frame_count();
    for (const PressEntry& e : press_entries) {
        if (e.buttons == 0 && f >= e.first && f < e.end) return true;
    }
    return false;
}
