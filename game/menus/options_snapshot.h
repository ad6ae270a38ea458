// The game options' snapshot into a record's options area, and back.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80015f7c, options_snapshot)
