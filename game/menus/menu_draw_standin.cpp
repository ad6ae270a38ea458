// Stand-ins until the menus' drawing lands: nothing is drawn.
#include "game/menus/menu_draw.h"

void text_colour_red(CpuContext*) {}
void text_colour_green(CpuContext*) {}
void menu_page_draw(CpuContext*) {}
void menu_heading_draw(CpuContext*) {}
void menu_footer_pair_right_draw(CpuContext*) {}
void menu_footers_draw(CpuContext*) {}
void menu_footer_right_draw(CpuContext*) {}
void rect_flat_draw(CpuContext*) {}
