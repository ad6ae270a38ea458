// Stand-in until the object core lands: a0 = actor; v0 = bit 0x40 of its
// flags halfword +78, non-zero while the actor is marked for removal.
#include "game/object_core/object_remove_pending.h"

using namespace kit;

void object_remove_pending(CpuContext* ctx) {
    set(ctx, v0, lhu(ctx, ctx->r[a0] + 78) & 0x40);
    charge(ctx, 4);
}
