// Lists of level entries: activating each, signalling the actors spawned from
// them, and alerting the enemies with a camera shake.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80064a08, level_entry_list_activate)
MIPS_FN(0x80064e50, entry_list_signal)
MIPS_FN(0x800774ec, enemies_notify)
