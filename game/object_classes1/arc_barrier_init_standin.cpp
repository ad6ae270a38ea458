// Stand-in until the class lands: a0 = cleared block, a1 = the entry's class
// data, a2 = entry index, a3 = variant. No actor is built: the block goes back and
// v0 = 0, so the spawner creates nothing.
#include "game/object_classes1/arc_barrier_init.h"

#include "game/object_core/object_alloc.h"

using namespace kit;

FRAME_CHOSEN(arc_barrier_init, 24, ra, 16);

void arc_barrier_init(CpuContext* ctx) {
    prologue(ctx, arc_barrier_init_frame);
    charge(ctx, 2);
    CALL(object_release, CHOSEN(0x80019dac));
    set(ctx, v0, 0);
    epilogue(ctx, arc_barrier_init_frame);
    charge(ctx, 4);
}
