#include "game/draw2d/actor_setters.h"

using namespace kit;

// a0 = actor, a1 = a Vec3: the actor's position (+4) becomes it.
void actor_position_set(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a1]));
    set(ctx, v1, lw(ctx, ctx->r[a1] + 4));
    set(ctx, a2, lw(ctx, ctx->r[a1] + 8));
    sw(ctx, ctx->r[a0] + 4, ctx->r[v0]);
    sw(ctx, ctx->r[a0] + 8, ctx->r[v1]);
    sw(ctx, ctx->r[a0] + 12, ctx->r[a2]);
    charge(ctx, 8);
}

// a0 = actor, a1 = frame: the frame recorded before the current think run.
void actor_anim_frame_before_set(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + 310, ctx->r[a1]);
    charge(ctx, 2);
}

// a0 = actor, a1 = frame: the frame recorded after the last think run.
void actor_anim_frame_after_set(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + 308, ctx->r[a1]);
    charge(ctx, 2);
}
