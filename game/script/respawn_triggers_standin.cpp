// Stand-ins until respawn triggers land: there are none.
#include "game/script/respawn_triggers.h"

void triggers_clear(CpuContext*) {}
void triggers_destroy_all(CpuContext*) {}
void triggers_respawn_near(CpuContext*) {}
