// Stand-in until the game's options land: the snapshot area is left as it is.
#include "game/menus/options_snapshot.h"

void options_snapshot(CpuContext*) {}
