// The sequencer's per-tick work.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008cffc, seq_tick)
