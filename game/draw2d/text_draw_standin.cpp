// Stand-ins until text drawing lands: no text is drawn.
#include "game/draw2d/text_draw.h"

void text_set_mode(CpuContext*) {}
void text_set_scale(CpuContext*) {}
void text_set_color(CpuContext*) {}
void text_width(CpuContext* ctx) { ctx->r[2] = 0; }
void draw_string(CpuContext*) {}
