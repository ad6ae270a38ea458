// Stand-in until the graphics library lands: its transfers finish at once, so
// the drawing synchronisation always reports all drawing done.
#include "game/gpu_lib/mode_entries.h"

using namespace kit;

// a0 = mode; returns 0 (nothing is still drawing).
void gpu_lib_op15(CpuContext* ctx) { set(ctx, v0, 0); }
