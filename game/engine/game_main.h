// The game's main function.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80030d74, game_main)
