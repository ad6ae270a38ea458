// Stand-ins until the sound system lands: it stays silent.
#include "game/sound/sound_system.h"

void sound_init(CpuContext*) {}
void sound_start(CpuContext*) {}
void music_release(CpuContext*) {}
void sound_resume_music_skip(CpuContext*) {}
void music_flags_reset(CpuContext*) {}
void reverb_off(CpuContext*) {}
void music_stop_rewind(CpuContext*) {}
void reverb_depth_set(CpuContext*) {}
