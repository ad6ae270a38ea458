// Stand-in until the class lands: a0 = cleared block, a1 = the entry's class
// data, a2 = entry index. No actor is built: the block goes back and
// v0 = 0, so the spawner creates nothing.
#include "game/object_classes1/tripwire_init.h"

#include "game/object_core/object_alloc.h"

using namespace kit;

FRAME_CHOSEN(tripwire_init, 24, ra, 16);

void tripwire_init(CpuContext* ctx) {
    prologue(ctx, tripwire_init_frame);
    charge(ctx, 2);
    CALL(object_release, CHOSEN(0x8001a2f4));
    set(ctx, v0, 0);
    epilogue(ctx, tripwire_init_frame);
    charge(ctx, 4);
}
