// Reading a sequence's events: delta times, the dispatch of one event to the
// handler its kind has in the event table, the end of a pass with its
// repeats and chaining, and the start of a chained sub-sequence.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008cf4c, seq_delta_read)
MIPS_FN(0x8008d648, seq_end_reached)
MIPS_FN(0x8008d88c, seq_event_dispatch)
MIPS_FN(0x8008dc3c, seq_chain_start)
