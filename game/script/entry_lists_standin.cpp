// Stand-ins until the level-entry lists land: level_entry_list_activate and
// entry_list_signal (a0 = a counted list) act on no entry; enemies_notify
// (a0 = camera object, a1 = position, a2 = mode) shakes and alerts nothing.
#include "game/script/entry_lists.h"

using namespace kit;

void level_entry_list_activate(CpuContext* ctx) { charge(ctx, 2); }
void entry_list_signal(CpuContext* ctx) { charge(ctx, 2); }
void enemies_notify(CpuContext* ctx) { charge(ctx, 2); }
