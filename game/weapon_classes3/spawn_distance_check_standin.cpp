// Stand-in until the weapon classes land: a0 = the new actor, left as it is.
#include "game/weapon_classes3/spawn_distance_check.h"

using namespace kit;

void spawn_distance_check(CpuContext* ctx) { charge(ctx, 2); }
