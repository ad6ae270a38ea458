// Stand-in until the cable class lands: a0 = object, a1 = point, a2 = result.
// Nothing is in reach: v0 = 0 and the result is not written.
#include "game/object_classes1/cable_snap.h"

using namespace kit;

void cable_snap(CpuContext* ctx) {
    set(ctx, v0, 0);
    charge(ctx, 2);
}
