#include "game/object_base/puffs.h"

#include "game/engine/heap.h"
#include "game/engine/random.h"
#include "game/lights/attached_effect.h"
#include "game/object_core/actor_object.h"
#include "game/object_core/lobj_core.h"
#include "game/object_core/sprite.h"
#include "game/world/object_part_point.h"

using namespace kit;
namespace pf = puffs;
namespace ao = actor_object;

FRAME_CHOSEN(attached_puff_create, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(attached_puff_destroy, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(attached_puff_update, 24, s0, 16, ra, 20);
FRAME_CHOSEN(trail_puff_create, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(trail_puff_destroy, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(trail_puff_update, 24, s0, 16, ra, 20);
FRAME_CHOSEN(attached_sprite_effect, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(attached_sprite_destroy, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(attached_sprite_update, 24, s0, 16, ra, 20);

namespace {

struct DestroySites {
    u32 effect, free;
};

// The three destructors: the class's own record, the attached effect's
// clean-up without freeing, and the block freed when bit 0 of a1 is set.
void effect_destroy(CpuContext* ctx, const Frame& frame, u32 record, DestroySites sites) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    set(ctx, v0, record);
    sw(ctx, ctx->r[a0] + 68, ctx->r[v0]);
    move(ctx, s1, a1);
    set(ctx, a1, 0);
    charge(ctx, 9);
    kit::call(ctx, attached_effect_destroy_addr, attached_effect_destroy, sites.effect);
    charge(ctx, 2);
    if (ctx->r[s1] & 1) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        kit::call(ctx, lobj_free_addr, lobj_free, sites.free);
    }
    epilogue(ctx, frame);
    charge(ctx, 4);
}

// y -= rise x 4096.
void rise_by(CpuContext* ctx, u32 o, u32 rise) {
    sw(ctx, o + pf::position + 4, lw(ctx, o + pf::position + 4) - sll(rise, 12));
    charge(ctx, 5);
}

// The surface clamp: above the surface level (a smaller y), the sprite is put
// back on it and stops rising.
void surface_clamp(CpuContext* ctx, u32 o) {
    const u32 level = lw(ctx, pf::surface_level);
    charge(ctx, 4);
    if (s32(lw(ctx, o + pf::position + 4)) < s32(level)) {
        sw(ctx, o + pf::position + 4, level);
        sw(ctx, o + pf::velocity + 4, 0);
        sw(ctx, o + pf::acceleration + 4, 0);
        charge(ctx, 3);
    }
}

u32 draw(CpuContext* ctx, u32 range, u32 ret) {
    set(ctx, a0, range);
    charge(ctx, 1);
    kit::call(ctx, random_next_addr, random_next, ret);
    return ctx->r[v0];
}

}  // namespace

// a0 = cleared 132-byte block, a1 = the actor to follow, a2 = joint index:
// a puff on that joint, 64 units higher, with a random frame, green-blue
// level, rise speed and size. v0 = the puff.
void attached_puff_create(CpuContext* ctx) {
    prologue(ctx, attached_puff_create_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, ctx->r[sp] + 28, ctx->r[a2]);
    charge(ctx, 6);
    CALL(attached_effect_create, CHOSEN(0x8004b448));
    set(ctx, v0, pf::puff_class);
    sw(ctx, ctx->r[s0] + 68, ctx->r[v0]);
    set(ctx, a0, ctx->r[s0] + pf::followed);
    move(ctx, a1, s1);
    charge(ctx, 5);
    CALL(heap_ref_set, CHOSEN(0x8004b460));
    sh(ctx, ctx->r[s0] + pf::joint, lw(ctx, ctx->r[sp] + 28));
    move(ctx, a0, s0);
    set(ctx, a1, pf::puff_frames);
    charge(ctx, 5);
    CALL(sprite_frames_set, CHOSEN(0x8004b478));
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(sprite_semi_transparent_set, CHOSEN(0x8004b484));
    sb(ctx, ctx->r[s0] + pf::frame_index, draw(ctx, 5, CHOSEN_CALL(random_next, 0x8004b490)));
    {
        const u32 level = draw(ctx, 64, CHOSEN_CALL(random_next, 0x8004b4a0)) + 64;
        sb(ctx, ctx->r[s0] + pf::level, level);
        move(ctx, a0, s0);
        set(ctx, a1, 128);
        set(ctx, a2, level & 0xff);
        set(ctx, a3, level & 0xff);
        charge(ctx, 8);
    }
    CALL(sprite_rgb_set, CHOSEN(0x8004b4c4));
    sb(ctx, ctx->r[s0] + pf::rise, draw(ctx, 2, CHOSEN_CALL(random_next, 0x8004b4d0)) + 5);
    sh(ctx, ctx->r[s0] + pf::size, draw(ctx, 512, CHOSEN_CALL(random_next, 0x8004b4e0)) + 1200);
    set(ctx, a0, ctx->r[s0] + pf::position);
    move(ctx, a1, s1);
    set(ctx, a2, ctx->r[s0] + pf::joint_point);
    charge(ctx, 10);
    CALL(object_part_point, CHOSEN(0x8004b4fc));
    rise_by(ctx, ctx->r[s0], 64);
    move(ctx, v0, s0);
    epilogue(ctx, attached_puff_create_frame);
    charge(ctx, 6);
}

void attached_puff_destroy(CpuContext* ctx) {
    effect_destroy(ctx, attached_puff_destroy_frame, pf::puff_class,
                   {CHOSEN_CALL(attached_effect_destroy, 0x8004b540), CHOSEN_CALL(lobj_free, 0x8004b558)});
}

// a0 = puff: ages; from age 9, every fourth frame count and unless effects are
// suppressed, sheds a trail puff; ends with the followed actor or once its
// level falls below 8; else rises and fades.
void attached_puff_update(CpuContext* ctx) {
    prologue(ctx, attached_puff_update_frame);
    move(ctx, s0, a0);
    const u32 age = (lhu(ctx, ctx->r[s0] + pf::age) + 1) & 0xffff;
    sh(ctx, ctx->r[s0] + pf::age, age);
    charge(ctx, 8);
    if (age >= 9 && (lw(ctx, pf::tick_count) & 3) == 0 && lw(ctx, pf::no_effects) == 0) {
        sw(ctx, pf::heap_select, 0);
        set(ctx, a0, pf::trail_size);
        charge(ctx, 9);
        CALL(lobj_alloc, CHOSEN(0x8004b5c0));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            move(ctx, a0, v0);
            set(ctx, a1, ctx->r[s0] + pf::position);
            charge(ctx, 2);
            CALL(trail_puff_create, CHOSEN(0x8004b5d8));
        }
        set(ctx, v0, 1);
        sw(ctx, pf::heap_select, ctx->r[v0]);
        charge(ctx, 2);
    }
    set(ctx, a0, ctx->r[s0] + pf::followed);
    charge(ctx, 2);
    CALL(heap_ref_get, CHOSEN(0x8004b5f0));
    charge(ctx, 2);
    bool ended = ctx->r[v0] == 0 || (lhu(ctx, ctx->r[v0] + ao::list_flags) & ao::list_remove) != 0;
    if (!ended) {
        rise_by(ctx, ctx->r[s0], lbu(ctx, ctx->r[s0] + pf::rise));
        ended = lbu(ctx, ctx->r[s0] + pf::level) < 8;
        charge(ctx, 3);
    }
    if (ended) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(lobj_mark_remove, CHOSEN(0x8004b640));
    } else {
        const u32 level = lbu(ctx, ctx->r[s0] + pf::level) - ((lw(ctx, pf::tick_count) & 1) | 4);
        sb(ctx, ctx->r[s0] + pf::level, level);
        move(ctx, a0, s0);
        set(ctx, a1, 128);
        set(ctx, a2, level & 0xff);
        set(ctx, a3, level & 0xff);
        charge(ctx, 12);
        CALL(sprite_rgb_set, CHOSEN(0x8004b674));
    }
    epilogue(ctx, attached_puff_update_frame);
    charge(ctx, 4);
}

// a0 = cleared 116-byte block, a1 = position: a dark, subtractive puff that
// plays its frames once while rising. v0 = the puff.
void trail_puff_create(CpuContext* ctx) {
    prologue(ctx, trail_puff_create_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 5);
    CALL(attached_effect_create, CHOSEN(0x8004b6a4));
    set(ctx, v0, pf::trail_class);
    sw(ctx, ctx->r[s0] + 68, ctx->r[v0]);
    for (u32 i = 0; i < 12; i += 4) sw(ctx, ctx->r[s0] + pf::position + i, lw(ctx, ctx->r[s1] + i));
    move(ctx, a0, s0);
    set(ctx, a1, pf::trail_frames);
    charge(ctx, 12);
    CALL(sprite_frames_set, CHOSEN(0x8004b6d0));
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(sprite_semi_transparent_set, CHOSEN(0x8004b6dc));
    set(ctx, v0, 0x40);
    sb(ctx, ctx->r[s0] + pf::mode_byte, ctx->r[v0]);
    sb(ctx, ctx->r[s0] + pf::frame_index, draw(ctx, 3, CHOSEN_CALL(random_next, 0x8004b6f0)));
    move(ctx, a0, s0);
    set(ctx, a1, 32);
    set(ctx, a2, 32);
    set(ctx, a3, 32);
    charge(ctx, 7);
    CALL(sprite_rgb_set, CHOSEN(0x8004b710));
    set(ctx, v0, 0x55);
    sh(ctx, ctx->r[s0] + pf::frame_rate, ctx->r[v0]);
    sb(ctx, ctx->r[s0] + pf::trail_rise, draw(ctx, 3, CHOSEN_CALL(random_next, 0x8004b724)) + 7);
    set(ctx, v0, 0x800);
    sh(ctx, ctx->r[s0] + pf::size, ctx->r[v0]);
    move(ctx, v0, s0);
    epilogue(ctx, trail_puff_create_frame);
    charge(ctx, 10);
}

void trail_puff_destroy(CpuContext* ctx) {
    effect_destroy(ctx, trail_puff_destroy_frame, pf::trail_class,
                   {CHOSEN_CALL(attached_effect_destroy, 0x8004b768), CHOSEN_CALL(lobj_free, 0x8004b780)});
}

// a0 = trail puff: ages, rises, steps its frame and ends after its last one.
void trail_puff_update(CpuContext* ctx) {
    prologue(ctx, trail_puff_update_frame);
    move(ctx, s0, a0);
    sh(ctx, ctx->r[s0] + pf::age, lhu(ctx, ctx->r[s0] + pf::age) + 1);
    rise_by(ctx, ctx->r[s0], lbu(ctx, ctx->r[s0] + pf::trail_rise));
    move(ctx, a0, s0);
    charge(ctx, 6);
    CALL(sprite_frame_advance, CHOSEN(0x8004b7c8));
    charge(ctx, 4);
    if (s32(lb(ctx, ctx->r[s0] + pf::frame_index)) >= s32(lbu(ctx, ctx->r[s0] + pf::frame_count))) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(lobj_mark_remove, CHOSEN(0x8004b7e8));
    }
    epilogue(ctx, trail_puff_update_frame);
    charge(ctx, 4);
}

// a0 = cleared 116-byte block, a1 = position: a sprite drifting sideways and
// rising, held at the surface level. Six random draws. v0 = the sprite.
void attached_sprite_effect(CpuContext* ctx) {
    prologue(ctx, attached_sprite_effect_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 5);
    CALL(attached_effect_create, CHOSEN(0x8005c134));
    {
        const u32 o = ctx->r[s0];
        set(ctx, v0, pf::surface_class);
        sw(ctx, o + 68, ctx->r[v0]);
        for (u32 i = 0; i < 3; i++) sb(ctx, o + pf::shifts + i, 4);
        for (u32 i = 0; i < 12; i += 4) sw(ctx, o + pf::position + i, lw(ctx, ctx->r[s1] + i));
        charge(ctx, 14);
    }
    sw(ctx, ctx->r[s0] + pf::velocity, sll(draw(ctx, 16, CHOSEN_CALL(random_next, 0x8005c184)), 12) - 0x8000);
    sw(ctx, ctx->r[s0] + pf::velocity + 4, 0u - 0x2000 - sll(draw(ctx, 2, CHOSEN_CALL(random_next, 0x8005c198)), 12));
    sw(ctx, ctx->r[s0] + pf::velocity + 8, sll(draw(ctx, 16, CHOSEN_CALL(random_next, 0x8005c1ac)), 12) - 0x8000);
    {
        const u32 r4 = draw(ctx, 1, CHOSEN_CALL(random_next, 0x8005c1c0));
        const u32 o = ctx->r[s0];
        sw(ctx, o + pf::acceleration, 0);
        sw(ctx, o + pf::acceleration + 4, sll(~r4, 12));
        sw(ctx, o + pf::acceleration + 8, 0);
        charge(ctx, 12);
        surface_clamp(ctx, o);
        move(ctx, a0, s0);
        set(ctx, a1, 8);
        charge(ctx, 2);
    }
    CALL(sprite_frames_by_index, CHOSEN(0x8005c1f4));
    move(ctx, a0, s0);
    set(ctx, a1, 2);
    charge(ctx, 2);
    CALL(sprite_frame_set, CHOSEN(0x8005c200));
    {
        const u32 size = draw(ctx, 1024, CHOSEN_CALL(random_next, 0x8005c20c)) + 512;
        move(ctx, a0, s0);
        set(ctx, a1, size);
        charge(ctx, 3);
    }
    CALL(sprite_size_set, CHOSEN(0x8005c21c));
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(sprite_semi_transparent_set, CHOSEN(0x8005c228));
    sb(ctx, ctx->r[s0] + pf::grey, draw(ctx, 64, CHOSEN_CALL(random_next, 0x8005c234)) + 64);
    move(ctx, v0, s0);
    epilogue(ctx, attached_sprite_effect_frame);
    charge(ctx, 8);
}

void attached_sprite_destroy(CpuContext* ctx) {
    effect_destroy(ctx, attached_sprite_destroy_frame, pf::surface_class,
                   {CHOSEN_CALL(attached_effect_destroy, 0x8005c288), CHOSEN_CALL(lobj_free, 0x8005c2a0)});
}

// a0 = surface sprite: fades by 4 a update and ends below 5; held at the
// surface level; one physics step.
void attached_sprite_update(CpuContext* ctx) {
    prologue(ctx, attached_sprite_update_frame);
    move(ctx, s0, a0);
    const u32 grey = lbu(ctx, ctx->r[s0] + pf::grey);
    charge(ctx, 6);
    if (grey < 5) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(lobj_mark_remove, CHOSEN(0x8005c2e0));
    } else {
        sb(ctx, ctx->r[s0] + pf::grey, grey - 4);
        move(ctx, a0, s0);
        set(ctx, a1, (grey - 4) & 0xff);
        charge(ctx, 4);
        CALL(sprite_grey_set, CHOSEN(0x8005c300));
        surface_clamp(ctx, ctx->r[s0]);
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(lobj_physics_step, CHOSEN(0x8005c330));
    }
    epilogue(ctx, attached_sprite_update_frame);
    charge(ctx, 4);
}
