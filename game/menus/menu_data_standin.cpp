// Stand-ins until the menus land: no menu data, sprite frames or loading bar.
#include "game/menus/menu_data.h"

void menu_data_init(CpuContext*) {}
void loading_bar_step(CpuContext*) {}
void hud_frames_find(CpuContext*) {}
