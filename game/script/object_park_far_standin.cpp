// Stand-in until respawn triggers land: a0 = actor, a1 = its distance to the
// player; no actor is handed over (v0 = 0).
#include "game/script/respawn_triggers.h"

using namespace kit;

void object_park_far(CpuContext* ctx) {
    set(ctx, v0, 0);
    charge(ctx, 4);
}
