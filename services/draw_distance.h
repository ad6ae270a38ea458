// The draw-distance setting: before a drawn frame the game's draw and fog
// distances are recomputed through the game's own routine, scaled by
// `drawdist` (percent, 400 as far as the game allows).
#pragma once
#include "runtime/cpu_context.h"

// Once per drawn frame. Recomputes only when the game set a distance of its
// own or the setting changed; every word it changes is journalled first, so
// a speculative run rolls it back.
void draw_distance_apply(CpuContext* ctx);
