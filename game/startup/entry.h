// The executable's entry point and the walks of its initialiser and finaliser
// lists.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008619c, sdk_entry)
MIPS_FN(0x80086244, init_list_run)
MIPS_FN(0x800862b4, fini_list_run)
