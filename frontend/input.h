// The emulated controllers, from the host's input devices.
#pragma once
#include "frontend/input/controllers.h"
#include "runtime/types.h"

struct SdlEvent;

// Bits 0-15 the active-low buttons, bit 16 set when a controller is present,
// bits 24-55 the four stick bytes (0x80 at rest).
u64 input_pad_word(int port, bool analog);
// Drives host rumble from the emulated pad's motors.
void input_rumble(int port, u8 small, u8 large);

// Every SDL event of the event pump goes to both, in this order: controllers
// coming and going, then mouse buttons, wheel and motion.
void input_mouse_event(const SdlEvent& event);
// True once after something asked for the controls screen (clears the request).
bool take_controls_screen_request();
// True while the rewind control is held (its binding, or a scripted rewind
// entry covering the current emulated frame).
bool input_rewind_held();
