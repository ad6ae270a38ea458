// Small methods of the game's menu class, reached through its class record:
// the selected line, three header flags and the destructor's copy.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80018de8, menu_selected_text)
MIPS_FN(0x80018e0c, menu_selected_index)
MIPS_FN(0x80018e18, menu_byte8_set)
MIPS_FN(0x80018e20, menu_byte9_set)
MIPS_FN(0x80018e2c, menu_byte7_clear)
MIPS_FN(0x80018e34, menu_byte7_set)
MIPS_FN(0x80018e40, menu_destroy_copy)
