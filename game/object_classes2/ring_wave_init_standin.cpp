// Stand-in until the class lands: a0 = the light object, a1 = centre, a2 =
// size, a3 and sp+16..sp+28 colour, point count and rate. The object is
// handed back unlinked; v0 = a0.
#include "game/object_classes2/ring_wave.h"

using namespace kit;

void ring_wave_init(CpuContext* ctx) {
    move(ctx, v0, a0);
    charge(ctx, 2);
}
