// The 60 Hz simulation's hook at the entry of the game's frame drawer.
#pragma once
#include "runtime/cpu_context.h"

// Replace-style: starts the precise geometry's next frame once per drawn
// frame (never in a speculative run nor in the hook's own second run of the
// drawer); 1 when the picture has been drawn.
s32 sim60_frame_hook(CpuContext* ctx);
