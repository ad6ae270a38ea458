#include "game/lights/attached_effect.h"

#include "game/object_core/lobj_core.h"
#include "game/object_core/sprite.h"

using namespace kit;
namespace ae = attached_effect;

FRAME_CHOSEN(attached_effect_create, 24, s0, 16, ra, 20);
FRAME_CHOSEN(attached_effect_destroy, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(lobj_kind_1cc0_create, 24, s0, 16, ra, 20);
FRAME_CHOSEN(lobj_kind_1cc0_destroy, 32, s0, 16, s1, 20, ra, 24);

namespace {

struct Returns {
    u32 base, link;
};

// A sprite with `record`, linked at the head of `list`; v0 = the object.
void create(CpuContext* ctx, const Frame& frame, u32 record, u32 list, Returns r) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    call(ctx, sprite_base_create_addr, sprite_base_create, r.base);
    sw(ctx, ctx->r[s0] + 68, record);
    move(ctx, a0, s0);
    set(ctx, a1, list);
    charge(ctx, 5);
    call(ctx, lobj_link_addr, lobj_link, r.link);
}

struct DestroyReturns {
    u32 unlink, base, free;
};

// Own record again, unlinked from `list`, the sprite base destroyed with 0;
// the block freed when bit 0 of a1 is set.
void destroy(CpuContext* ctx, const Frame& frame, u32 record, u32 list, DestroyReturns r) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, ctx->r[s0] + 68, record);
    set(ctx, a1, list);
    charge(ctx, 8);
    call(ctx, lobj_unlink_addr, lobj_unlink, r.unlink);
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    charge(ctx, 3);
    call(ctx, sprite_base_destroy_addr, sprite_base_destroy, r.base);
    charge(ctx, 2);
    if (ctx->r[s1] & 1) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        call(ctx, lobj_free_addr, lobj_free, r.free);
    }
    epilogue(ctx, frame);
    charge(ctx, 5);
}

}  // namespace

// a0 = cleared block: a sprite on list 0x800ff438 with blend bits 32 (mode
// 1), +102 = 1 and both scales 4096; v0 = a0.
void attached_effect_create(CpuContext* ctx) {
    create(ctx, attached_effect_create_frame, ae::class_record, ae::list,
           {CHOSEN_CALL(sprite_base_create, 0x80034da4), CHOSEN_CALL(lobj_link, 0x80034dbc)});
    const u32 o = ctx->r[s0];
    sb(ctx, o + ae::blend_bits, 32);
    sh(ctx, o + ae::marker, 1);
    sw(ctx, o + ae::scales, 0x10001000);
    move(ctx, v0, s0);
    epilogue(ctx, attached_effect_create_frame);
    charge(ctx, 12);
}

// a0 = object, a1 = flags.
void attached_effect_destroy(CpuContext* ctx) {
    destroy(ctx, attached_effect_destroy_frame, ae::class_record, ae::list,
            {CHOSEN_CALL(lobj_unlink, 0x80034e0c), CHOSEN_CALL(sprite_base_destroy, 0x80034e18),
             CHOSEN_CALL(lobj_free, 0x80034e28)});
}

// a0 = cleared block: a sprite on list 0x800ff43c; v0 = a0.
void lobj_kind_1cc0_create(CpuContext* ctx) {
    create(ctx, lobj_kind_1cc0_create_frame, ae::plain_class, ae::plain_list,
           {CHOSEN_CALL(sprite_base_create, 0x80034e68), CHOSEN_CALL(lobj_link, 0x80034e80)});
    move(ctx, v0, s0);
    epilogue(ctx, lobj_kind_1cc0_create_frame);
    charge(ctx, 5);
}

// a0 = object, a1 = flags.
void lobj_kind_1cc0_destroy(CpuContext* ctx) {
    destroy(ctx, lobj_kind_1cc0_destroy_frame, ae::plain_class, ae::plain_list,
            {CHOSEN_CALL(lobj_unlink, 0x80034eb4), CHOSEN_CALL(sprite_base_destroy, 0x80034ec0),
             CHOSEN_CALL(lobj_free, 0x80034ed0)});
}
