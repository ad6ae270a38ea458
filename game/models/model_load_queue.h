// Loading the declared model sets: one step at a time from the game update
// (start a file's read, see it finished, unpack it), or every step until
// nothing is pending.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006f238, load_entry_name_build)
MIPS_FN(0x8006f500, model_load_queue_run)
MIPS_FN(0x8006f7d8, model_set_load)
