// Stand-ins until the world grids land: no grid is kept.
#include "game/world/world_grid.h"

void world_grid_clear(CpuContext*) {}
void world_grids_clear(CpuContext*) {}
void world_grid_build(CpuContext*) {}
