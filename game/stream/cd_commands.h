// Drive commands of the game's CD-ROM library: one attempt at a command, and
// the three issue routines with their attempts.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80097df8, cd_command)
MIPS_FN(0x80097f34, cd_command_alt)
MIPS_FN(0x80098068, cd_command_wait)
MIPS_FN(0x80098e80, cd_command_issue)
