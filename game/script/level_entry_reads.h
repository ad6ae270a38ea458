// Readers of a level entry's fields: its data by kind, and its option list
// (bytes ended by 255).
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80066088, level_entry_data)
MIPS_FN(0x80064180, entry_flags_has)
MIPS_FN(0x800641b8, entry_flags_skip)
