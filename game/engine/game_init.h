// The game's one-time start-up sequence and its configuration files.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80071054, config_files_read)
MIPS_FN(0x8007113c, config_files_load)
MIPS_FN(0x800713e8, game_init)
