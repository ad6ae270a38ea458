// Small routines beside the init sequence: the saved global pointer, a fatal
// message exit and a debugging break. No game code calls them directly.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800713b4, fatal_message_exit)
MIPS_FN(0x80071cb0, break_stub)
MIPS_FN(0x80071cc0, gp_restore)
MIPS_FN(0x80071cd4, gp_save)
