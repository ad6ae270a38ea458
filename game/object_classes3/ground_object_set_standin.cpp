// Stand-in until the ground objects land: a0 = ground object, a1 = word
// (stored at +120), a2 = byte (its low byte stored at +130).
#include "game/object_classes3/ground_object_set.h"

using namespace kit;

void ground_object_set(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + 120, ctx->r[a1]);
    sb(ctx, ctx->r[a0] + 130, ctx->r[a2]);
    charge(ctx, 4);
}
