// Sound effects by id: plays at a volume, at left and right volumes or at a
// point in the world, the re-levelling of a moving effect's voices and their
// key-off. The voice start turns an effect's sound word into voices.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80069df0, sound_play)
MIPS_FN(0x80069e68, sound_play_lr)
MIPS_FN(0x80069ef4, sound_play_at)
MIPS_FN(0x80069fac, sound_update_at)
MIPS_FN(0x8006a294, sound_voices_key_off)
MIPS_FN(0x8006a4c4, sound_voice_start)
