// Runs a game routine with a bound on its running time, for fixtures of bad
// data that would keep a loop from ending: the call is cut off (and reported
// as not finished) at the first loop edge after `cycles` cycles.
#pragma once
#include "runtime/cpu_context.h"

// True when the routine at `addr` returned within `cycles` cycles.
bool finishes_within(CpuContext* ctx, u32 addr, u64 cycles);
