// The wide view: on a display wider than 4:3 the side planes of the game's
// view volume are widened so that objects at the picture's sides are not
// culled.
#pragma once
#include "runtime/cpu_context.h"

// Replace-style hook at the entry of the view set-up routine (a0 = the
// camera view, a1 = the view window): at a display wider than 4:3 it runs the
// routine itself, rewrites the four side planes for the wider picture,
// transforms them again and returns 1; otherwise 0.
s32 hook_widescreen_view_planes(CpuContext* ctx);
