// Puts the emulated machine's devices into their start state.
#pragma once
#include "runtime/cpu_context.h"

// Resets, in this order, the event slots, DMA, the root counters, the GPU, the
// SPU, the MDEC and the serial port, then starts the BIOS emulation.
void machine_reset(CpuContext* ctx);
