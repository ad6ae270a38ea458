// The root counters as the sequencer's tick drivers program them: count,
// target and mode of counters 0-2 (16-bit accesses) and their interrupt-mask
// bits (32-bit accesses).
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008ed0c, root_counter_set)
MIPS_FN(0x8008eda8, root_counter_get)
MIPS_FN(0x8008ede0, root_counter_irq_enable)
MIPS_FN(0x8008ee10, root_counter_irq_disable)
MIPS_FN(0x8008ee44, root_counter_reset)
