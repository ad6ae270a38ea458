#include "game/object_core/object_sprite.h"

#include "game/math/vec3_lengths.h"
#include "game/math/vec3_ops.h"
#include "game/object_core/actor_object.h"
#include "game/object_core/light_object.h"
#include "game/object_core/lobj_core.h"
#include "game/object_core/quad.h"

using namespace kit;
namespace ao = actor_object;
namespace lo = light_object;
namespace os = object_sprite;

// The difference vector at sp+16.
FRAME_CHOSEN(object_push_away, 40, s0, 28, s1, 32, ra, 36);
FRAME_CHOSEN(object_sprite_remove, 24, s0, 16, ra, 20);
// The direction triple at sp+24.
FRAME_CHOSEN(object_sprite_update, 40, s0, 32, ra, 36);

namespace {

constexpr u32 push_difference = 16;
constexpr u32 sprite_direction = 24;

}  // namespace

// a0 = the actor pushed, a1 = the actor pushing: the pushed actor's velocity
// gains, in the direction from the pusher to it, the pusher's push strength
// (whole units) in position units. Actors at one place are not pushed.
void object_push_away(CpuContext* ctx) {
    prologue(ctx, object_push_away_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    const u32 d = ctx->r[sp] + push_difference;
    set(ctx, a0, d);
    set(ctx, a1, ctx->r[s0] + ao::position);
    set(ctx, a2, ctx->r[s1] + ao::position);
    charge(ctx, 9);
    CALL(vec3_sub, CHOSEN(0x80062c78));
    set(ctx, a0, d);
    charge(ctx, 2);
    CALL(vec3_length, CHOSEN(0x80062c84));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        set(ctx, v0, 1);
        charge(ctx, 1);
    }
    set(ctx, a1, lw(ctx, ctx->r[s1] + ao::push_strength));
    charge(ctx, 1);
    for (u32 i = 0; i < 3; i++) {
        mult(ctx, sra(lw(ctx, d + 4 * i), 12), ctx->r[a1]);
        div(ctx, ctx->lo, ctx->r[v0]);
        sw(ctx, d + 4 * i, ctx->lo << 12);
        charge(ctx, 8);
    }
    set(ctx, a0, ctx->r[s0] + os::velocity);
    set(ctx, a1, d);
    charge(ctx, 2);
    CALL(vec3_add_to, CHOSEN(0x80062d08));
    epilogue(ctx, object_push_away_frame);
    charge(ctx, 5);
}

// a0 = actor, a1 = 1 to test and set, anything else to clear, a2 = the bits.
// v0 = 1 when the bits were all free and are now set, else 0.
void object_lock_bits(CpuContext* ctx) {
    const u32 at = ctx->r[a0] + os::lock_bits;
    set(ctx, v1, lbu(ctx, at));
    charge(ctx, 4);
    if (ctx->r[a1] == 1) {
        charge(ctx, 3);
        if ((ctx->r[v1] & ctx->r[a2]) != 0) {
            set(ctx, v0, 0);
            charge(ctx, 2);
            return;
        }
        sb(ctx, at, ctx->r[v1] | ctx->r[a2]);
        set(ctx, v0, 1);
        charge(ctx, 4);
        return;
    }
    sb(ctx, at, ctx->r[v1] & ~ctx->r[a2]);
    set(ctx, v0, 0);
    charge(ctx, 5);
}

// a0 = actor: it wants its attached sprite; the next update makes it.
void object_sprite_enable(CpuContext* ctx) {
    set(ctx, v0, lhu(ctx, ctx->r[a0] + ao::list_flags) | ao::list_keeps_sprite);
    sh(ctx, ctx->r[a0] + ao::list_flags, ctx->r[v0]);
    charge(ctx, 5);
}

// a0 = actor: it no longer wants its sprite, and a sprite it has is destroyed
// through entry 1 of its class with 3.
void object_sprite_remove(CpuContext* ctx) {
    prologue(ctx, object_sprite_remove_frame);
    move(ctx, s0, a0);
    set(ctx, v0, lhu(ctx, ctx->r[s0] + ao::list_flags) & ~ao::list_keeps_sprite);
    sh(ctx, ctx->r[s0] + ao::list_flags, ctx->r[v0]);
    set(ctx, a0, lw(ctx, ctx->r[s0] + ao::sprite));
    charge(ctx, 9);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, 3);
        charge(ctx, 1);
        class_call(ctx, ctx->r[a0], ao::entry_destroy, CHOSEN(0x80062dc0));
        sw(ctx, ctx->r[s0] + ao::sprite, 0);
        charge(ctx, 1);
    }
    epilogue(ctx, object_sprite_remove_frame);
    charge(ctx, 5);
}

// a0 = actor. Without list flag 0x8 the sprite is removed. Otherwise a
// missing sprite is made (a 156-byte quad from heap pool 0, textured with
// frame 0 of the list named at 0x800ff5f0, subtractive, semi-transparent,
// depth bias 32, persistent), then placed flat as a square of half size +200
// around +184 and shaded 128 x (limit - value) / limit from the fade value
// +202 and its limit +204 (a negative shade gives 0, the low byte is used).
void object_sprite_update(CpuContext* ctx) {
    prologue(ctx, object_sprite_update_frame);
    move(ctx, s0, a0);
    set(ctx, v0, lhu(ctx, ctx->r[s0] + ao::list_flags) & ao::list_keeps_sprite);
    charge(ctx, 6);
    if (ctx->r[v0] == 0) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(object_sprite_remove, CHOSEN(0x80062e00));
        epilogue(ctx, object_sprite_update_frame);
        charge(ctx, 4);
        return;
    }
    set(ctx, v0, lw(ctx, ctx->r[s0] + ao::sprite));
    charge(ctx, 3);
    if (ctx->r[v0] == 0) {
        sw(ctx, lo::alloc_small_flag, 0);
        set(ctx, a0, lo::quad_size);
        charge(ctx, 3);
        CALL(lobj_alloc, CHOSEN(0x80062e20));
        move(ctx, a0, v0);
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            charge(ctx, 1);
            CALL(lobj_list444_create, CHOSEN(0x80062e30));
        }
        sw(ctx, ctx->r[s0] + ao::sprite, ctx->r[v0]);
        set(ctx, v1, 1);
        sw(ctx, lo::alloc_small_flag, ctx->r[v1]);
        charge(ctx, 5);
        if (ctx->r[v0] == 0) {
            epilogue(ctx, object_sprite_update_frame);
            charge(ctx, 4);
            return;
        }
        move(ctx, a0, v0);
        set(ctx, a1, os::frames_name);
        set(ctx, a2, 0);
        charge(ctx, 4);
        CALL(lobj_list444_texture_from_frames, CHOSEN(0x80062e5c));
        set(ctx, a0, lw(ctx, ctx->r[s0] + ao::sprite));
        set(ctx, a1, lo::quad_subtractive);
        charge(ctx, 3);
        CALL(lobj_list444_flags_set, CHOSEN(0x80062e6c));
        set(ctx, a0, lw(ctx, ctx->r[s0] + ao::sprite));
        charge(ctx, 2);
        CALL(lobj_list444_semi_transparent_set, CHOSEN(0x80062e78));
        set(ctx, v0, lw(ctx, ctx->r[s0] + ao::sprite));
        sh(ctx, ctx->r[v0] + lo::depth_bias, os::depth_bias);
        sb(ctx, ctx->r[v0] + lo::persistent, 1);
        charge(ctx, 6);
    }
    const u32 dir = ctx->r[sp] + sprite_direction;
    sh(ctx, dir + 0, 0);
    sh(ctx, dir + 2, 0xf000);
    sh(ctx, dir + 4, 0);
    set(ctx, a0, lw(ctx, ctx->r[s0] + ao::sprite));
    set(ctx, a1, ctx->r[s0] + os::centre);
    set(ctx, a2, dir);
    set(ctx, a3, lhu(ctx, ctx->r[s0] + ao::sprite_half_size));
    sw(ctx, ctx->r[sp] + 16, ctx->r[a3]);
    sw(ctx, ctx->r[sp] + 20, 0);
    charge(ctx, 13);
    CALL(quad_orient, CHOSEN(0x80062eb8));
    set(ctx, v1, lh(ctx, ctx->r[s0] + ao::sprite_fade_limit));
    set(ctx, v0, (ctx->r[v1] - lh(ctx, ctx->r[s0] + os::fade_value)) << 7);
    div(ctx, ctx->r[v0], ctx->r[v1]);
    set(ctx, a1, ctx->lo);
    charge(ctx, 9);
    if (s32(ctx->r[a1]) < 0) {
        set(ctx, a1, 0);
        charge(ctx, 1);
    }
    set(ctx, a0, lw(ctx, ctx->r[s0] + ao::sprite));
    set(ctx, a1, ctx->r[a1] & 0xff);
    charge(ctx, 3);
    CALL(lobj_list444_grey_set, CHOSEN(0x80062ef0));
    epilogue(ctx, object_sprite_update_frame);
    charge(ctx, 4);
}
