// Signalling the actors spawned from a list of level entries.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80064e50, entry_list_signal)
