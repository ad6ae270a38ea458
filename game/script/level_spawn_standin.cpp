// Stand-in until the level-entry table lands: no level is held, so nothing
// is spawned.
#include "game/script/level_spawn.h"

void level_spawn_initial(CpuContext*) {}
