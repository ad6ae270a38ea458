// Stand-ins until the blasts land: blast_spawn (a0 = position, a1 = kind)
// raises nothing; puff_emitter_init (a0 = a 156-byte light object, a1 =
// position, a2 = value, a3 = flag byte, sp+16 = byte) builds nothing and
// returns a0.
#include "game/object_classes2/blasts.h"

using namespace kit;

void puff_emitter_init(CpuContext* ctx) {
    move(ctx, v0, a0);
    charge(ctx, 2);
}

void blast_spawn(CpuContext* ctx) { charge(ctx, 2); }
