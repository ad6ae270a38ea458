// The queued breaking sound, played once per game tick.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80022860, break_sound_update)
