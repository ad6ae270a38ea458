// The game's sound interface: start-up and shutdown, the music of a level
// (release, suspend, stop with rewind, resume, the flags), the pause of all
// sound, the reverb and the script's sound word.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800698fc, sound_init)
MIPS_FN(0x8006994c, sound_start)
MIPS_FN(0x80069a94, music_release)
MIPS_FN(0x8006a0ec, sound_resume_music_skip)
MIPS_FN(0x8006a0fc, music_flags_reset)
MIPS_FN(0x8006a114, sound_pause_all)
MIPS_FN(0x8006a1dc, sound_resume_all)
MIPS_FN(0x8006a2f8, sound_shutdown)
MIPS_FN(0x8006a334, reverb_set)
MIPS_FN(0x8006a384, reverb_on)
MIPS_FN(0x8006a3a4, reverb_off)
MIPS_FN(0x8006a3c4, music_suspend)
MIPS_FN(0x8006a3f0, music_stop_rewind)
MIPS_FN(0x8006a428, music_resume)
MIPS_FN(0x8006a490, sound_script_word_set)
MIPS_FN(0x8006a4a0, reverb_depth_set)
