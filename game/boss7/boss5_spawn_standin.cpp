// Stand-in until the class lands: a0 = cleared block, a1 = the entry's class
// data, a2 = entry index. No actor is built: the block goes back and
// v0 = 0, so the spawner creates nothing.
#include "game/boss7/boss5_spawn.h"

#include "game/object_core/object_alloc.h"

using namespace kit;

FRAME_CHOSEN(boss5_spawn, 24, ra, 16);

void boss5_spawn(CpuContext* ctx) {
    prologue(ctx, boss5_spawn_frame);
    charge(ctx, 2);
    CALL(object_release, CHOSEN(0x800450a8));
    set(ctx, v0, 0);
    epilogue(ctx, boss5_spawn_frame);
    charge(ctx, 4);
}
