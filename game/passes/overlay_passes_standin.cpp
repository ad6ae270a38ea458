// Stand-in until the overlay screens land: nothing is drawn.
#include "game/passes/overlay_passes.h"

void overlay_screens_draw(CpuContext*) {}
