// Stand-in until the game services land: the switches are kept, nothing acts on them.
#include "services/cheats.h"
#include "services/per_frame_standins.h"

namespace {
u8 cheats[6];
}

u8 cheat_enabled(u32 index) { return index < 6 ? cheats[index] : 0; }

void cheat_set(u32 index, u8 value) {
    if (index < 6) cheats[index] = value;
}

void cheats_per_frame(CpuContext*) { per_frame_standins.cheats_at = ++per_frame_standins.steps; }
