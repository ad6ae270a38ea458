// The game's sound banks: a bank file read from the disc into a heap block,
// its header opened by the sound chip library and its samples sent to sound
// memory, the block shrunk to the header; the level bank's slot and release.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80069b0c, sound_bank_load)
MIPS_FN(0x80069b8c, sound_bank_release)
MIPS_FN(0x80069cf8, sound_bank_close)
MIPS_FN(0x80069d2c, sound_bank_file_load)
