// The three root counters.
#pragma once
#include "runtime/cpu_context.h"

void timers_reset();
// Per-scanline step, run by the scanline event.
void timers_scanline(CpuContext* ctx);
