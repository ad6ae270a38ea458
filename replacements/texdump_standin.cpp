// Stand-in until the texture dump lands: the dump is never on.
#include "replacements/texdump.h"

void texdump_count_vram_write(s32, s32, s32, s32) {}
