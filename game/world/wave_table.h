// The wave table: sixteen rows of one sine period in 64 steps, row r with the
// amplitude 256 r, in the first 2 KB of the square-root table's block (which
// the square root never reads). Built once, on the first drawn frame.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007fe68, wave_table_build)
