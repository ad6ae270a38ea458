// The sequencer library's set-up entries that the sound start-up calls:
// library start, the CD and external inputs, the record table, the tick mode
// (a case per mode through the game's jump table), the number of voices
// driven and the start of the tick.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008e10c, seq_init)
MIPS_FN(0x8008e93c, seq_input_switch_set)
MIPS_FN(0x8008ec4c, seq_tick_start)
MIPS_FN(0x8008f05c, seq_input_volume_set)
MIPS_FN(0x8008f16c, seq_table_setup)
MIPS_FN(0x8008f38c, seq_tick_mode_set)
MIPS_BODY(seq_tick_mode_set)
MIPS_FN(0x800936ac, seq_voice_count_set)
// The cases of the tick modes 0-5.
#define seq_tick_mode_set_LABELS(X, Y) \
    X(seq_tick_mode_set, 0x8008f410)   \
    X(seq_tick_mode_set, 0x8008f434)   \
    X(seq_tick_mode_set, 0x8008f454)   \
    X(seq_tick_mode_set, 0x8008f464)   \
    X(seq_tick_mode_set, 0x8008f474)   \
    X(seq_tick_mode_set, 0x8008f48c)
