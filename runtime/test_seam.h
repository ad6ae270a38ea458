// Tests replace any game routine by its MIPS address, also one that translated
// code calls directly, without rebuilding the game code. In a normal run no
// replacement exists and a call pays one predictable branch.
#pragma once
#include <functional>

#include "runtime/cpu_context.h"

using SeamFn = std::function<void(CpuContext*)>;

extern bool seam_active;

// Replaces the routine at `addr` (any mirror) until seam_clear.
void seam_replace(u32 addr, SeamFn fn);
void seam_clear();
// Runs the replacement of the routine whose key is `key`, if there is one.
bool seam_try_call(CpuContext* ctx, u32 key);
