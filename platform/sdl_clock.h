// Monotonic time in nanoseconds and a precise sleep, for pacing and timed notices.
#pragma once
#include "runtime/types.h"

u64 sdl_ticks_ns();
// Sleeps for `ns` nanoseconds, to within the scheduler's resolution.
void sdl_delay_ns(u64 ns);

// The same clock as a signed value, for time arithmetic that may go below zero.
inline s64 clock_ns() { return s64(sdl_ticks_ns()); }
