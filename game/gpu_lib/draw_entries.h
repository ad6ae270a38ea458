// The graphics library's drawing entries: the two ordering-table clears, one
// primitive drawn at once, and a linked list drawn through the queue.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008871c, ot_clear)
MIPS_FN(0x800887e4, ot_clear_reverse)
MIPS_FN(0x80088890, gpu_draw_prim)
MIPS_FN(0x800888ec, gpu_draw_list)
