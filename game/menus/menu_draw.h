// Drawing of the menus' pages: headings, footers, a menu's lines, the two
// text colours and the flat box behind the HUD.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800151d0, text_colour_red)
MIPS_FN(0x800151fc, text_colour_green)
MIPS_FN(0x800156e0, menu_page_draw)
MIPS_FN(0x8001664c, menu_heading_draw)
MIPS_FN(0x80016744, menu_footer_pair_right_draw)
MIPS_FN(0x800167d8, menu_footers_draw)
MIPS_FN(0x80016800, menu_footer_right_draw)
MIPS_FN(0x8006d1c0, rect_flat_draw)
