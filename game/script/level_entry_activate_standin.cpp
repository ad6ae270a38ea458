// Stand-in until level-entry activation lands: no entry is woken.
#include "game/script/level_entry_activate.h"

void level_entry_list_activate(CpuContext*) {}
