// Stand-in until the texture dump lands: the dump is never on.
#include "replacements/texdump.h"

void texdump_count_vram_write(s32, s32, s32, s32) {}
void texdump_texture(s32, u32, s32, s32, u32, const u16*) {}
