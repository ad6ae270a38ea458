// Stand-ins until level loading lands: no level and no second heap area are held.
#include "game/script/level_load.h"

void heap_arena_release(CpuContext*) {}
void level_free(CpuContext*) {}
