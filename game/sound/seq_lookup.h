// Bank and program selection, tone and sample look-up in an open bank, and a
// note's pitch register value from the semitone and fine-tune tables.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008f9fc, seq_tone_attr_get)
MIPS_FN(0x8008fc3c, seq_sample_addr_get)
MIPS_FN(0x8009182c, seq_current_note_pitch)
MIPS_FN(0x80091860, seq_tone_note_pitch)
MIPS_FN(0x800918c8, seq_pitch_from_note)
MIPS_FN(0x800935ec, seq_bank_program_select)
