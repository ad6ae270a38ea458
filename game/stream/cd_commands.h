// Drive commands of the game's CD-ROM library.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80097df8, cd_command)
MIPS_FN(0x80097f34, cd_command_alt)
