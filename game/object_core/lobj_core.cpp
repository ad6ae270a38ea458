#include "game/object_core/lobj_core.h"

#include "game/engine/heap.h"
#include "game/engine/random.h"
#include "game/math/vec3_ops.h"
#include "game/object_core/light_object.h"

using namespace kit;
namespace lo = light_object;

FRAME_CHOSEN(lobj_alloc, 24, s0, 16, ra, 20);
FRAME_CHOSEN(lobj_free, 24, ra, 16);
FRAME_CHOSEN(lobj_random_velocity, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(lobj_base_destroy, 24, s0, 16, ra, 20);
FRAME_CHOSEN(lobj_physics_step, 24, s0, 16, ra, 20);
FRAME_CHOSEN(lobj_list458_create, 24, s0, 16, ra, 20);
FRAME_CHOSEN(lobj_list458_destroy, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(lobj_list434_create, 24, s0, 16, ra, 20);
FRAME_CHOSEN(lobj_list434_destroy, 32, s0, 16, s1, 20, ra, 24);

// a0 = size: a block from heap pool 0, or from the small records while the
// choice word is non-zero, that the heap must give (a failure stops the
// game); the words covering the size are cleared. v0 = the block.
void lobj_alloc(CpuContext* ctx) {
    prologue(ctx, lobj_alloc_frame);
    move(ctx, s0, a0);
    set(ctx, a1, lw(ctx, lo::alloc_small_flag) != 0 ? 0xffffffffu : 0);
    set(ctx, a2, 1);
    charge(ctx, 9);
    CALL(heap_alloc, CHOSEN(0x80032de8));
    set(ctx, v1, (ctx->r[s0] + 3) >> 2);
    set(ctx, a0, ctx->r[v0]);
    charge(ctx, 4);
    while (ctx->r[v1] != 0) {
        sw(ctx, ctx->r[a0], 0);
        set(ctx, a0, ctx->r[a0] + 4);
        set(ctx, v1, ctx->r[v1] - 1);
        charge(ctx, 4);
        if (ctx->r[v1] == 0) break;
        loop_edge(ctx);
    }
    epilogue(ctx, lobj_alloc_frame);
    charge(ctx, 5);
}

// a0 = block: back to the heap.
void lobj_free(CpuContext* ctx) {
    prologue(ctx, lobj_free_frame);
    charge(ctx, 3);
    CALL(heap_free, CHOSEN(0x80032e40));
    epilogue(ctx, lobj_free_frame);
    charge(ctx, 4);
}

// a0 = object, a1 = address of a head word: the object becomes the list's
// first, the old first's previous link the object.
void lobj_link(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    set(ctx, v0, lw(ctx, ctx->r[a1]));
    sw(ctx, o + lo::previous, 0);
    sw(ctx, o + lo::next, ctx->r[v0]);
    sw(ctx, ctx->r[a1], o);
    set(ctx, v0, lw(ctx, o + lo::next));
    charge(ctx, 7);
    if (ctx->r[v0] != 0) sw(ctx, ctx->r[v0] + lo::previous, o);
    charge(ctx, 4);
}

// a0 = object, a1 = address of its list's head word: its neighbours are
// joined and the head moves on when it held the object; the object's own
// links stay as they are.
void lobj_unlink(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    set(ctx, v0, lw(ctx, o + lo::next));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sw(ctx, ctx->r[v0] + lo::previous, lw(ctx, o + lo::previous));
        charge(ctx, 3);
    }
    set(ctx, v0, lw(ctx, o + lo::previous));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sw(ctx, ctx->r[v0] + lo::next, lw(ctx, o + lo::next));
        charge(ctx, 3);
    }
    set(ctx, v0, lw(ctx, ctx->r[a1]));
    charge(ctx, 4);
    if (ctx->r[v0] == o) {
        sw(ctx, ctx->r[a1], lw(ctx, o + lo::next));
        charge(ctx, 2);
    }
    charge(ctx, 2);
}

// a0 = object: the removal mark. v0 = 1.
void lobj_mark_remove(CpuContext* ctx) {
    set(ctx, v0, 1);
    sb(ctx, ctx->r[a0] + lo::remove_mark, ctx->r[v0]);
    charge(ctx, 3);
}

// a0 = object, a1 = address of a Vec3: the position, the three words read
// before any is stored.
void lobj_set_position(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    set(ctx, v0, lw(ctx, ctx->r[a1] + 0));
    set(ctx, v1, lw(ctx, ctx->r[a1] + 4));
    set(ctx, a2, lw(ctx, ctx->r[a1] + 8));
    sw(ctx, o + lo::position + 0, ctx->r[v0]);
    sw(ctx, o + lo::position + 4, ctx->r[v1]);
    sw(ctx, o + lo::position + 8, ctx->r[a2]);
    charge(ctx, 8);
}

// a0 = object, a1 = r in whole units: each velocity axis, x then y then z,
// a whole number of units from -r to r by its own draw of random_next.
void lobj_random_velocity(CpuContext* ctx) {
    prologue(ctx, lobj_random_velocity_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    const u32 sites[3] = {CHOSEN_CALL(random_next, 0x80032f24), CHOSEN_CALL(random_next, 0x80032f40),
                         CHOSEN_CALL(random_next, 0x80032f5c)};
    charge(ctx, 5);
    for (u32 i = 0; i < 3; i++) {
        set(ctx, a0, 2 * ctx->r[s1] + 1);
        charge(ctx, 3);
        call(ctx, random_next_addr, random_next, sites[i]);
        set(ctx, v0, (ctx->r[v0] - ctx->r[s1]) << 12);
        sw(ctx, ctx->r[s0] + lo::velocity + 4 * i, ctx->r[v0]);
        charge(ctx, 3);
    }
    epilogue(ctx, lobj_random_velocity_frame);
    charge(ctx, 4);
}

// a0 = cleared block: the base class record, damping shifts of 1 and one
// more live object. v0 = a0.
void lobj_base_init(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    sw(ctx, o + lo::class_record, lo::base_class);
    set(ctx, v1, 1);
    sb(ctx, o + lo::damping + 0, ctx->r[v1]);
    sb(ctx, o + lo::damping + 1, ctx->r[v1]);
    sb(ctx, o + lo::damping + 2, ctx->r[v1]);
    set(ctx, v1, lw(ctx, lo::live_count) + 1);
    sw(ctx, lo::live_count, ctx->r[v1]);
    move(ctx, v0, a0);
    charge(ctx, 15);
}

// a0 = object, a1 = flags: the base class record again, one live object
// fewer; bit 0 of a1 frees the block.
void lobj_base_destroy(CpuContext* ctx) {
    prologue(ctx, lobj_base_destroy_frame);
    move(ctx, s0, a0);
    sw(ctx, ctx->r[s0] + lo::class_record, lo::base_class);
    set(ctx, v0, lw(ctx, lo::live_count) - 1);
    sw(ctx, lo::live_count, ctx->r[v0]);
    charge(ctx, 10);
    if (ctx->r[a1] & 1) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(lobj_free, CHOSEN(0x80032fe8));
    }
    epilogue(ctx, lobj_base_destroy_frame);
    charge(ctx, 5);
}

// a0 = object: position += velocity, velocity += acceleration, then each
// velocity axis loses itself shifted right by its damping byte.
void lobj_physics_step(CpuContext* ctx) {
    prologue(ctx, lobj_physics_step_frame);
    move(ctx, s0, a0);
    set(ctx, a0, ctx->r[s0] + lo::position);
    set(ctx, a1, ctx->r[s0] + lo::velocity);
    charge(ctx, 6);
    CALL(vec3_add_to, CHOSEN(0x80033014));
    set(ctx, a0, ctx->r[s0] + lo::velocity);
    set(ctx, a1, ctx->r[s0] + lo::acceleration);
    charge(ctx, 4);
    CALL(vec3_add_to, CHOSEN(0x80033024));
    set(ctx, a0, ctx->r[s0] + lo::velocity);
    set(ctx, a1, ctx->r[s0] + lo::damping);
    charge(ctx, 4);
    CALL(vec3_decay, CHOSEN(0x80033034));
    epilogue(ctx, lobj_physics_step_frame);
    charge(ctx, 5);
}

namespace {

// A list class's constructor: the base, then its record, then the object
// linked at its list's head. v0 = the object.
void list_create(CpuContext* ctx, const Frame& frame, u32 record, u32 head, u32 init_ret, u32 link_ret) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    call(ctx, lobj_base_init_addr, lobj_base_init, init_ret);
    sw(ctx, ctx->r[s0] + lo::class_record, record);
    move(ctx, a0, s0);
    set(ctx, a1, head);
    charge(ctx, 6);
    call(ctx, lobj_link_addr, lobj_link, link_ret);
    move(ctx, v0, s0);
    epilogue(ctx, frame);
    charge(ctx, 5);
}

struct DestroySites {
    u32 unlink, base, free;
};

// A list class's destructor: its record again, the object unlinked, the
// base's destructor with 0, and the block freed when bit 0 of a1 is set.
void list_destroy(CpuContext* ctx, const Frame& frame, u32 record, u32 head, const DestroySites& at) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, ctx->r[s0] + lo::class_record, record);
    set(ctx, a1, head);
    charge(ctx, 9);
    call(ctx, lobj_unlink_addr, lobj_unlink, at.unlink);
    move(ctx, a0, s0);
    set(ctx, a1, 0);
    charge(ctx, 3);
    call(ctx, lobj_base_destroy_addr, lobj_base_destroy, at.base);
    set(ctx, v0, ctx->r[s1] & 1);
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        call(ctx, lobj_free_addr, lobj_free, at.free);
    }
    epilogue(ctx, frame);
    charge(ctx, 5);
}

}  // namespace

void lobj_list458_create(CpuContext* ctx) {
    list_create(ctx, lobj_list458_create_frame, lo::list458_class, lo::list_458,
                CHOSEN_CALL(lobj_base_init, 0x8003305c), CHOSEN_CALL(lobj_link, 0x80033074));
}

void lobj_list458_destroy(CpuContext* ctx) {
    list_destroy(ctx, lobj_list458_destroy_frame, lo::list458_class, lo::list_458,
                 {CHOSEN_CALL(lobj_unlink, 0x800330b4), CHOSEN_CALL(lobj_base_destroy, 0x800330c0),
                  CHOSEN_CALL(lobj_free, 0x800330d4)});
}

void lobj_list434_create(CpuContext* ctx) {
    list_create(ctx, lobj_list434_create_frame, lo::list434_class, lo::list_434,
                CHOSEN_CALL(lobj_base_init, 0x80033104), CHOSEN_CALL(lobj_link, 0x8003311c));
}

void lobj_list434_destroy(CpuContext* ctx) {
    list_destroy(ctx, lobj_list434_destroy_frame, lo::list434_class, lo::list_434,
                 {CHOSEN_CALL(lobj_unlink, 0x8003315c), CHOSEN_CALL(lobj_base_destroy, 0x80033168),
                  CHOSEN_CALL(lobj_free, 0x8003317c)});
}
