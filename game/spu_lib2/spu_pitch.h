// Pitch arithmetic in quarter-semitone steps of an octave, each cut into 32
// parts: a note and fine tune to a pitch register value relative to a centre
// note, a pitch raised by a fine offset, and a pitch back to a note.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800977ac, spu_pitch_fine_scale)
MIPS_FN(0x80097838, spu_note_to_pitch)
MIPS_FN(0x80097970, spu_pitch_to_note)
