// Stand-ins until the scene draw lands: nothing is drawn or counted.
#include "game/world/scene_draw.h"

void render_frame_count_inc(CpuContext*) {}
void scene_draw(CpuContext*) {}
