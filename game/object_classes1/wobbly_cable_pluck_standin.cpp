// Stand-in until the class lands: a0 = the cable, a1 = spread. The cable
// does not move.
#include "game/object_classes1/wobbly_cable_pluck.h"

using namespace kit;

void wobbly_cable_pluck(CpuContext* ctx) { charge(ctx, 2); }
