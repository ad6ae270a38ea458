// Stand-ins until world rendering lands: no view is set up and nothing is
// drawn or counted.
#include "game/world/scene_draw.h"

void frame_view_setup(CpuContext*) {}
void render_frame_count_inc(CpuContext*) {}
void scene_draw(CpuContext*) {}
void far_object_list_draw(CpuContext*) {}
