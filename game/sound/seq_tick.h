// The sequencer's per-tick work: the voice changes sent to the sound chip,
// then every playing sequence advanced by one tick and the requests its
// playback entries left served (pause, resume, stop, volume fade, tempo
// change).
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008cffc, seq_tick)
MIPS_FN(0x8008d26c, seq_volume_fade_step)
MIPS_FN(0x8008d47c, seq_pause_serve)
MIPS_FN(0x8008d51c, seq_advance_sub)
MIPS_FN(0x8008d54c, seq_advance_record)
MIPS_FN(0x8008dd3c, seq_resume_serve)
MIPS_FN(0x8008f69c, seq_tempo_change_step)
