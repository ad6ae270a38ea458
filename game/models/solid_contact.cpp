#include "game/models/solid_contact.h"

#include "game/models/force_push.h"
#include "game/player/player_contact.h"

using namespace kit;

FRAME_CHOSEN(object_contact_apply, 24, ra, 16);

// a0 = solid object: the player heals by a negative amount and is hit by a
// positive one through its class entry 6.
void object_contact_apply(CpuContext* ctx) {
    prologue(ctx, object_contact_apply_frame);
    set(ctx, a1, lh(ctx, ctx->r[a0] + solid::contact_amount));
    charge(ctx, 5);
    if (ctx->r[a1] != 0) {
        set(ctx, a0, lw(ctx, force_field::player_list));
        charge(ctx, 3);
        if (s32(ctx->r[a1]) < 0) {
            set(ctx, a1, 0u - ctx->r[a1]);
            charge(ctx, 2);
            CALL(player_voice_line, CHOSEN(0x8003bb9c));
        } else {
            set(ctx, a2, solid::hit_source);
            set(ctx, a3, 0);
            charge(ctx, 3);
            class_call(ctx, ctx->r[a0], solid::entry_hit, CHOSEN(0x8003bbc8));
        }
    }
    epilogue(ctx, object_contact_apply_frame);
    charge(ctx, 3);
}

// a0 = solid object: marked as stood on, its counter restarted. v0 = 1.
void object_mark_stood_on(CpuContext* ctx) {
    set(ctx, v0, 1);
    sw(ctx, ctx->r[a0] + solid::stood_on, ctx->r[v0]);
    sw(ctx, ctx->r[a0] + solid::stood_count, 0);
    charge(ctx, 4);
}
