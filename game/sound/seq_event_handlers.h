// The sequence event handlers that the sound start-up puts in the event
// table: note, program change, pitch bend, control change with its
// second-level handlers (channel volume, pan, damper), and the bend of a
// program's voices.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008c8cc, seq_control_volume)
MIPS_FN(0x8008c99c, seq_control_pan)
MIPS_FN(0x8008ca6c, seq_control_damper)
MIPS_FN(0x8008cb1c, seq_event_pitch_bend)
MIPS_FN(0x8008cbcc, seq_event_control)
MIPS_FN(0x8008cdfc, seq_event_note)
MIPS_FN(0x8008cedc, seq_event_program)
MIPS_FN(0x80092748, seq_pitch_bend_apply)
