// The movie table's disc positions.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8002e738, movie_table_locate)
