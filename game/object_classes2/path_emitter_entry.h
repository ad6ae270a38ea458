// The light object of a kind-10 level entry: made once for its entry, and
// destroyed with every other of that entry.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001f6a0, path_emitter_activate)
MIPS_FN(0x8001f718, path_emitter_remove_entry)
