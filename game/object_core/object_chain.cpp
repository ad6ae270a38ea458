#include "game/object_core/object_chain.h"

#include "game/engine/heap.h"
#include "game/models/model_sets.h"
#include "game/object_core/actor_object.h"
#include "game/object_core/object_alloc.h"
#include "game/passes/fade_slots.h"

using namespace kit;
namespace ao = actor_object;

FRAME_CHOSEN(object_root_dtor, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(object_set_model, 24, s0, 16, ra, 20);
FRAME_CHOSEN(world_object_ctor, 24, s0, 16, ra, 20);
FRAME_CHOSEN(world_object_dtor, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(character_ctor, 24, s0, 16, ra, 20);
FRAME_CHOSEN(character_dtor, 32, s0, 16, s1, 20, ra, 24);

namespace {

constexpr u32 fade_slots_used = 0x800ff1d4;  // head of the colour-node pool's used nodes
constexpr u32 fade_slot_owner = 16;
constexpr u32 fade_slot_next = 20;
constexpr u32 sprite_half_size_default = 0x800ec682;  // u16
constexpr u32 sprite_fade_limit_default = 0x800ec680; // s16

}  // namespace

// a0 = object: the root's class record and the unit scale. v0 = object.
void object_root_ctor(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    sw(ctx, o + ao::class_record, ao::root_class);
    set(ctx, v1, 0x1000);
    sh(ctx, o + ao::scale + 0, ctx->r[v1]);
    sh(ctx, o + ao::scale + 2, ctx->r[v1]);
    sh(ctx, o + ao::scale + 4, ctx->r[v1]);
    move(ctx, v0, a0);
    charge(ctx, 10);
}

// a0 = object, a1 = flags. A tint in force (flag 0x400) may own a node of the
// colour-node pool: the used node whose owner is this object goes back to the
// pool. Bit 0 of a1 frees the block.
void object_root_dtor(CpuContext* ctx) {
    prologue(ctx, object_root_dtor_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, v0, lhu(ctx, ctx->r[s0] + ao::object_flags));
    sw(ctx, ctx->r[s0] + ao::class_record, ao::root_class);
    set(ctx, v0, ctx->r[v0] & ao::flag_tinted);
    charge(ctx, 11);
    if (ctx->r[v0] != 0) {
        set(ctx, a0, lw(ctx, fade_slots_used));
        charge(ctx, 2);
        while (ctx->r[a0] != 0) {
            set(ctx, v0, lw(ctx, ctx->r[a0] + fade_slot_owner));
            charge(ctx, 3);
            if (ctx->r[v0] == ctx->r[s0]) {
                charge(ctx, 1);
                CALL(fade_slot_release, CHOSEN(0x8006269c));
                break;
            }
            set(ctx, a0, lw(ctx, ctx->r[a0] + fade_slot_next));
            charge(ctx, 3);
            if (ctx->r[a0] == 0) break;
            loop_edge(ctx);
        }
    }
    set(ctx, v0, ctx->r[s1] & 1);
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(object_release, CHOSEN(0x800626b0));
    }
    epilogue(ctx, object_root_dtor_frame);
    charge(ctx, 5);
}

// a0 = object, a1 = address of a model set's name: +27 = the low byte of the
// set's index (0xff when no set has the name), +22 = 0. v0 = the index or -1.
void object_set_model(CpuContext* ctx) {
    prologue(ctx, object_set_model_frame);
    move(ctx, s0, a0);
    move(ctx, a0, a1);
    charge(ctx, 5);
    CALL(model_set_find, CHOSEN(0x800626dc));
    sb(ctx, ctx->r[s0] + ao::model_set, ctx->r[v0]);
    sh(ctx, ctx->r[s0] + ao::model_item, 0);
    epilogue(ctx, object_set_model_frame);
    charge(ctx, 6);
}

// a0 = object: the root, then the world object's record and defaults. v0 = object.
void world_object_ctor(CpuContext* ctx) {
    prologue(ctx, world_object_ctor_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    CALL(object_root_ctor, CHOSEN(0x80062938));
    const u32 o = ctx->r[s0];
    set(ctx, v0, 1);
    sw(ctx, o + ao::class_record, ao::world_object_class);
    for (u32 i = 0; i < 3; i++) {
        sb(ctx, o + ao::draw_bytes_a + i, ctx->r[v0]);
        sb(ctx, o + ao::draw_bytes_b + i, ctx->r[v0]);
    }
    sw(ctx, o + ao::push_strength, 10);
    sh(ctx, o + ao::draw_half, 0);
    sh(ctx, o + ao::entry_index, 0xffff);
    sh(ctx, o + ao::sprite_half_size, lhu(ctx, sprite_half_size_default));
    sh(ctx, o + ao::list_flags, lhu(ctx, o + ao::list_flags) | 0x12);
    sh(ctx, o + ao::radius, 50);
    sh(ctx, o + ao::sprite_fade_limit, lhu(ctx, sprite_fade_limit_default));
    move(ctx, v0, s0);
    epilogue(ctx, world_object_ctor_frame);
    charge(ctx, 30);
}

// a0 = object, a1 = flags: the attached sprite (+196, left as it is) is
// destroyed through entry 1 of its own class with 3, then the root's
// destructor runs with 0; bit 0 of a1 frees the block.
void world_object_dtor(CpuContext* ctx) {
    prologue(ctx, world_object_dtor_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, a0, lw(ctx, ctx->r[s0] + ao::sprite));
    sw(ctx, ctx->r[s0] + ao::class_record, ao::world_object_class);
    charge(ctx, 9);
    if (ctx->r[a0] != 0) {
        set(ctx, a1, 3);
        charge(ctx, 1);
        class_call(ctx, ctx->r[a0], ao::entry_destroy, CHOSEN(0x800629f4));
    }
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    charge(ctx, 3);
    CALL(object_root_dtor, CHOSEN(0x80062a00));
    set(ctx, v0, ctx->r[s1] & 1);
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(object_release, CHOSEN(0x80062a14));
    }
    epilogue(ctx, world_object_dtor_frame);
    charge(ctx, 5);
}

// a0 = object: the world object, then the character's record, a one-frame
// animation at full speed that has ended, and flag 0x2 (animated). v0 = object.
void character_ctor(CpuContext* ctx) {
    prologue(ctx, character_ctor_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    CALL(world_object_ctor, CHOSEN(0x80062f78));
    const u32 o = ctx->r[s0];
    sw(ctx, o + ao::class_record, ao::character_class);
    sw(ctx, o + ao::anim_speed, 0x10000);
    set(ctx, v1, 1);
    sb(ctx, o + ao::anim_count, ctx->r[v1]);
    sb(ctx, o + ao::anim_done, ctx->r[v1]);
    sh(ctx, o + ao::object_flags, lhu(ctx, o + ao::object_flags) | ao::flag_animated);
    move(ctx, v0, s0);
    epilogue(ctx, character_ctor_frame);
    charge(ctx, 17);
}

// a0 = object, a1 = flags: the model instance's two blocks (+356, +360) are
// freed when present (the words stay), then the world object's destructor
// runs with 0; bit 0 of a1 frees the block.
void character_dtor(CpuContext* ctx) {
    prologue(ctx, character_dtor_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, a0, lw(ctx, ctx->r[s0] + ao::pose_buffer));
    sw(ctx, ctx->r[s0] + ao::class_record, ao::character_class);
    charge(ctx, 9);
    if (ctx->r[a0] != 0) CALL(heap_free, CHOSEN(0x80062fe4));
    set(ctx, a0, lw(ctx, ctx->r[s0] + ao::joint_states));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) CALL(heap_free, CHOSEN(0x80062ff8));
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    charge(ctx, 3);
    CALL(world_object_dtor, CHOSEN(0x80063004));
    set(ctx, v0, ctx->r[s1] & 1);
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(object_release, CHOSEN(0x80063018));
    }
    epilogue(ctx, character_dtor_frame);
    charge(ctx, 5);
}
