// Sound start-up, banks, music and reverb.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800698fc, sound_init)
MIPS_FN(0x8006994c, sound_start)
MIPS_FN(0x80069a94, music_release)
MIPS_FN(0x8006a0ec, sound_resume_music_skip)
MIPS_FN(0x8006a0fc, music_flags_reset)
MIPS_FN(0x8006a3a4, reverb_off)
MIPS_FN(0x8006a3f0, music_stop_rewind)
MIPS_FN(0x8006a4a0, reverb_depth_set)
