// Stand-ins until the HUD text list lands: nothing is prepared or drawn.
#include "game/draw2d/hud_text.h"

void hud_font_init(CpuContext*) {}
void hud_text_reset(CpuContext*) {}
void hud_text_draw(CpuContext*) {}
