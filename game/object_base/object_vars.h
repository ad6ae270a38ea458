// An actor's variable table: rows x columns halfwords on the game heap,
// addressed by the low bytes of a row and a column.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8004bd04, object_vars_alloc)
MIPS_FN(0x8004bd94, object_vars_free)
MIPS_FN(0x8004bdcc, object_var_set)
MIPS_FN(0x8004bdfc, object_var_get)
