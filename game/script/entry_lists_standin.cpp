// Stand-in until the level-entry lists land: entry_list_signal (a0 = a
// counted list) signals no actor.
#include "game/script/entry_lists.h"

using namespace kit;

void entry_list_signal(CpuContext* ctx) { charge(ctx, 2); }
