// The time the CRT filter's rolling scanlines, noise and flicker follow.
#pragma once
#include "runtime/types.h"

// Milliseconds of the wall clock since the program started; tests put a
// fixed clock in its place.
extern u64 (*present_clock_ms)();
// The filter's time in seconds: the clock modulo ten minutes.
float present_crt_seconds();
