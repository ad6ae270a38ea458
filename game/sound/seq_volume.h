// Voice volumes: the key-on of a note's voice with its volume and pitch
// staged, a sequence's volume pair applied to its voices, a channel's volume
// or pan applied to the voices of a program, and the volume pair's getters.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009207c, seq_voice_key_on)
MIPS_FN(0x8009282c, seq_volume_apply)
MIPS_FN(0x80092db0, seq_volume_get)
MIPS_FN(0x80092e14, seq_volume_left_get)
MIPS_FN(0x80092e5c, seq_volume_right_get)
MIPS_FN(0x8009302c, seq_program_volume_apply)
