// Stand-ins until the game menus land: no HUD, menu or overlay is drawn.
#include "game/menus/hud.h"

void info_overlay_draw(CpuContext*) {}
void hud_draw(CpuContext*) {}
