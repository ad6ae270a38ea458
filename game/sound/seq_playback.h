// Playback control of an open sequence: close, play, pause, replay after a
// pause, stop with rewind, and the volume pair. Each entry for sub-sequence 0
// has a twin that takes the sub-sequence; the work that must wait for the
// sequencer's next tick is left as a pending bit in the record's status word.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008dd9c, seq_handle_release)
MIPS_FN(0x8008df18, seq_close)
MIPS_FN(0x8008df3c, seq_close_alt)
MIPS_FN(0x8008e56c, seq_pause_record)
MIPS_FN(0x8008e638, seq_pause)
MIPS_FN(0x8008e660, seq_pause_sub)
MIPS_FN(0x8008e68c, seq_play)
MIPS_FN(0x8008e6c4, seq_play_sub)
MIPS_FN(0x8008e72c, seq_replay_record)
MIPS_FN(0x8008e7c8, seq_replay)
MIPS_FN(0x8008e7f0, seq_replay_sub)
MIPS_FN(0x8008e81c, seq_play_record)
MIPS_FN(0x8008ee7c, seq_stop_record)
MIPS_FN(0x8008effc, seq_stop)
MIPS_FN(0x8008f024, seq_stop_sub)
MIPS_FN(0x8008f4dc, seq_set_volume_sub)
MIPS_FN(0x8008f56c, seq_set_volume)
MIPS_FN(0x8008f5d4, seq_set_volume_sub_alt)
MIPS_FN(0x8008f664, seq_get_volume_sub)
