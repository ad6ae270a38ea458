#include "game/object_core/object_removal.h"

#include "game/object_core/actor_object.h"

using namespace kit;
namespace ao = actor_object;

// a0 = object: sets list flag 0x40. v0 = 1 when it was set already, else the
// new list flags.
void object_mark_remove(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    set(ctx, v1, lhu(ctx, o + ao::list_flags));
    charge(ctx, 5);
    if (ctx->r[v1] & ao::list_remove) {
        set(ctx, v0, 1);
        charge(ctx, 2);
        return;
    }
    set(ctx, v0, ctx->r[v1] | ao::list_remove);
    sh(ctx, o + ao::list_flags, ctx->r[v0]);
    charge(ctx, 4);
}

// a0 = object: v0 = 1 while removal is requested (list flag 0x40), else 0.
void object_remove_pending(CpuContext* ctx) {
    set(ctx, v0, (lhu(ctx, ctx->r[a0] + ao::list_flags) >> 6) & 1);
    charge(ctx, 5);
}
