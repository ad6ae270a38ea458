// Stand-in until the class lands: a0 = a 100-byte light object, a1 = the
// position, a2 = entry index, then the entry's nine values. The object is left
// as it was given.
#include "game/object_classes1/halo_emitter_create.h"

using namespace kit;

void halo_emitter_create(CpuContext* ctx) { charge(ctx, 2); }
