// Stand-in until the script heap area lands: no second heap area is held.
#include "game/script/level_load.h"

void heap_arena_release(CpuContext*) {}
