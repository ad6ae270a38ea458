// Start-up and state of the game's CD-ROM library.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80097b4c, cd_library_start)
MIPS_FN(0x80097c6c, cd_last_command_get)
MIPS_FN(0x80097d14, cd_debug_level_set)
