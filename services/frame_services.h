// The host's per-frame services (state-load requests, the auto-save,
// checkpoints, the rewind step, card saves), run from the game's vertical-blank
// wait.
#pragma once
#include "runtime/cpu_context.h"

// Called first thing in every call of the game's vsync_wait (site = its MIPS
// address), whatever the mode, so possibly several times per emulated frame.
// Leaves the registers as it found them; does nothing while the game's
// interrupt handling or a speculative run is active. When it loads a save
// state it does not return.
void frame_services_hook(CpuContext* ctx, u32 site);
