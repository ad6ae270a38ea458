// The emulated controllers, from the host's input devices.
#pragma once
#include "runtime/types.h"

// Bits 0-15 the active-low buttons, bit 16 set when a controller is present,
// bits 24-55 the four stick bytes (0x80 at rest).
u64 input_pad_word(int port, bool analog);
// Drives host rumble from the emulated pad's motors.
void input_rumble(int port, u8 small, u8 large);
