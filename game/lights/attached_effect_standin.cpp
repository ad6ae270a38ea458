// Stand-ins until the attached-effect class lands: the block is the object as
// it is, with its mode byte; nothing is linked or freed.
#include "game/lights/attached_effect.h"

void attached_effect_create(CpuContext* ctx) {
    kit::sb(ctx, ctx->r[kit::a0] + 109, 0x20);
    kit::set(ctx, kit::v0, ctx->r[kit::a0]);
}
void attached_effect_destroy(CpuContext*) {}
