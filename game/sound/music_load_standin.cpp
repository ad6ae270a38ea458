// Stand-in until the music loader lands: no music is loaded.
#include "game/sound/music_load.h"

void music_load(CpuContext*) {}
