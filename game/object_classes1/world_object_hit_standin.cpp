// Stand-in until the world objects' hits land: the hit changes nothing.
#include "game/object_classes1/world_object_hit.h"

void world_object_hit(CpuContext* ctx) { kit::charge(ctx, 2); }
