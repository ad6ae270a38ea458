// Stand-in until the class lands: a0 = cleared block, a1 = the entry's class
// data, a2 = entry index. No actor is built: the block goes back and
// v0 = 0, so the spawner creates nothing.
#include "game/boss3/object31e4_init.h"

#include "game/object_core/object_alloc.h"

using namespace kit;

FRAME_CHOSEN(object31e4_init, 24, ra, 16);

void object31e4_init(CpuContext* ctx) {
    prologue(ctx, object31e4_init_frame);
    charge(ctx, 2);
    CALL(object_release, CHOSEN(0x800620c4));
    set(ctx, v0, 0);
    epilogue(ctx, object31e4_init_frame);
    charge(ctx, 4);
}
