// The game's call sites that the translated code leaves out while a
// frame-rate switch is on, so that the interpreter leaves them out too.
#pragma once
#include "runtime/types.h"

bool frame_rate_call_left_out(u32 site);
