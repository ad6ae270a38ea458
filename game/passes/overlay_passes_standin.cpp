// Stand-ins until the drawing passes land: nothing is drawn.
#include "game/passes/overlay_passes.h"

void overlay_screens_draw(CpuContext*) {}
void overlay_text_pass(CpuContext*) {}
void overlay_prim_pass(CpuContext*) {}
