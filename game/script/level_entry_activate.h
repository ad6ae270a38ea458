// Activating level entries by index: one entry by its kind, or a counted
// list of indices {u16 count, u16 index[count]} in order.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80064874, level_entry_activate)
MIPS_FN(0x80064a08, level_entry_list_activate)
