// Stand-in until the pause menu lands: the game is never paused.
#include "game/pause/pause_menu.h"

void pause_menu_run(CpuContext*) {}
