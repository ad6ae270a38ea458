// Stand-ins until the menus land: no loading screen is drawn.
#include "game/menus/loading_bar.h"

void loading_bar_begin(CpuContext*) {}
void loading_bar_end(CpuContext*) {}
// The lives display shows for 150 updates.
void lives_display_show(CpuContext* ctx) { kit::sw(ctx, 0x800ff758, 150); }
