// Stand-in until the class lands: a0 = cleared block, a1 = the entry's class
// data, a2 = entry index. No actor is built: the block goes back and
// v0 = 0, so the spawner creates nothing.
#include "game/boss5/boss4_spawn_init.h"

#include "game/object_core/object_alloc.h"

using namespace kit;

void boss4_spawn_init(CpuContext* ctx) {
    object_release(ctx);
    set(ctx, v0, 0);
    charge(ctx, 2);
}
