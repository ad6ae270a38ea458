// Single-voice key-off, the reverb type and depth, one voice's volume and the
// damper: small entries that change the voice table, the staging records and
// masks or the reverb attribute record.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80090034, seq_voice_key_off)
MIPS_FN(0x800900ac, seq_reverb_depth_set)
MIPS_FN(0x8009013c, seq_reverb_type_set)
MIPS_FN(0x800901d8, seq_reverb_type_get)
MIPS_FN(0x800901ec, seq_reverb_on)
MIPS_FN(0x8009020c, seq_voice_volume_read)
MIPS_FN(0x80090248, seq_voice_volume_set_raw)
MIPS_FN(0x800902ac, seq_voice_volume_get)
MIPS_FN(0x80090358, seq_voice_volume_set)
MIPS_FN(0x800905ac, seq_damper_off)
MIPS_FN(0x800905bc, seq_damper_on)
MIPS_FN(0x80091fac, seq_voice_key_off_current)
