// Stand-in until the ground objects land: a0 = type, a1 = position, a2 =
// creation flags, a3 = value, sp+16 = vector. Nothing is created (v0 = 0).
#include "game/object_classes3/ground_object_create.h"

using namespace kit;

void ground_object_create(CpuContext* ctx) {
    set(ctx, v0, 0);
    charge(ctx, 2);
}
