// The six cheats: 0 infinite health, 1 infinite lives, 2 all weapons, 3 infinite
// ammunition, 4 infinite smart bombs, 5 one-hit kills. Not saved.
#pragma once
#include "runtime/cpu_context.h"

u8 cheat_enabled(u32 index);  // 0 for any other index
void cheat_set(u32 index, u8 value);
// Once per game frame: applies the cheats that are on.
void cheats_per_frame(CpuContext* ctx);
