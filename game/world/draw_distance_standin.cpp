// Stand-ins until the world renderer lands: its settings and tables are not kept.
#include "game/world/draw_distance.h"

void draw_distance(CpuContext*) {}
void draw_distance_setup(CpuContext*) {}
void world_grids_clear(CpuContext*) {}
