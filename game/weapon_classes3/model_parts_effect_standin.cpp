// Stand-ins until the multi-part model effect lands: the destructor only
// frees the block when asked (as the light-object core's does), the ring
// placement keeps the two new sizes (a2, a3) at +92 and +96, and the colour
// of the parts is not changed.
#include "game/object_core/lobj_core.h"
#include "game/weapon_classes3/model_parts_effect.h"

using namespace kit;

void model_parts_effect_destroy(CpuContext* ctx) {
    charge(ctx, 4);
    if (ctx->r[a1] & 1) CALL(lobj_free, CHOSEN(0x80029130));
}

void effect_parts_ring_place(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + 92, ctx->r[a2]);
    sw(ctx, ctx->r[a0] + 96, ctx->r[a3]);
    charge(ctx, 4);
}

void effect_parts_colour_set(CpuContext* ctx) { charge(ctx, 2); }
