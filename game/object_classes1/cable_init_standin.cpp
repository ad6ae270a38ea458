// Stand-in until the class lands: a0 = cleared block, a1 = the entry's class
// data, a2 = entry index. No actor is built: the block goes back and
// v0 = 0, so the spawner creates nothing.
#include "game/object_classes1/cable_init.h"

#include "game/object_core/object_alloc.h"

using namespace kit;

FRAME_CHOSEN(cable_init, 24, ra, 16);

void cable_init(CpuContext* ctx) {
    prologue(ctx, cable_init_frame);
    charge(ctx, 2);
    CALL(object_release, CHOSEN(0x80018e80));
    set(ctx, v0, 0);
    epilogue(ctx, cable_init_frame);
    charge(ctx, 4);
}
