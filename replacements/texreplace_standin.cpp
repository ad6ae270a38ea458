// Stand-in until the texture replacement lands: it only records what it is
// told and replaces nothing.
#include "replacements/texreplace_standin.h"

TexreplStandin texrepl_standin;

void texrepl_on_vram_write(s32 x, s32 y, s32 w, s32 h) { texrepl_standin.writes.push_back({x, y, w, h}); }
void texrepl_on_vram_change(s32 x, s32 y, s32 w, s32 h) { texrepl_standin.changes.push_back({x, y, w, h}); }
void texrepl_clear() { texrepl_standin.clears++; }
s32 texrepl_update(s32, s32, s32, s32, s32, float, float, float, float, const TextureWindow*, const u16*) { return 0; }
