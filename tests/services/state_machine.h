// The machine as the save-state tests lay it out: every memory filled from a
// seed and a few registers of each device set through the bus, and the whole
// machine as its state bytes.
#pragma once
#include <vector>

#include "runtime/cpu_context.h"

// Fills RAM, the scratchpad, video memory, sound RAM and the CPU context from
// the seed and sets device registers through the bus.
void seed_machine(CpuContext* ctx, u32 seed);

// The whole machine as a state written now (resume address 0x8008632c).
std::vector<u8> machine_state(CpuContext* ctx);
