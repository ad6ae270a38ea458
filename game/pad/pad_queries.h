// What the game asks the controller library about a slot: its connection
// state, its modes and its actuator groups. Nothing is written.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009c858, pad_read)
MIPS_FN(0x8009c918, pad_mode_query)
MIPS_BODY(pad_mode_query)
// Labels of a query over the five-byte actuator entries that share this
// routine's frame: each loads byte k of the entry at v1 and returns.
#define pad_mode_query_LABELS(X, Y) \
    X(pad_mode_query, 0x8009ca90)   \
    X(pad_mode_query, 0x8009ca9c)   \
    X(pad_mode_query, 0x8009caa8)   \
    X(pad_mode_query, 0x8009cab4)   \
    X(pad_mode_query, 0x8009cac0)
MIPS_FN(0x8009cae4, pad_act_group_query)
