// The bytes the controller library sends after the tap byte, and the actuator
// gates with their power budget of 60 units per vertical blank.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009ebd4, pad_next_byte)
MIPS_FN(0x8009ece4, pad_channel_begin)
