// Stand-ins until world rendering lands: nothing is drawn or counted.
#include "game/world/scene_draw.h"

void render_frame_count_inc(CpuContext*) {}
void scene_draw(CpuContext*) {}
void far_object_list_draw(CpuContext*) {}
