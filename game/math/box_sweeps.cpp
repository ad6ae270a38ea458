#include "game/math/box_sweeps.h"

#include "game/math/actor_fields.h"
#include "game/math/math_words.h"
#include "game/object_classes2/path_emitter_remove_in_box.h"
#include "game/object_core/object_removal.h"

using namespace kit;

FRAME_CHOSEN(list_remove_in_box, 64, s0, 32, s1, 36, s2, 40, s3, 44, s4, 48, s5, 52, ra, 56);
FRAME_CHOSEN(objects_remove_in_box, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME(world_objects_flag_in_box, 16);

namespace {

constexpr u32 list_204 = 0x800ff204;
constexpr u32 dormant_list = 0x800ff5e0;
constexpr u32 world_objects = 0x800ff794;

constexpr u32 destructor_entry = 1, second_entry = 2;

// The position at `copy` (three words) inside the box min..max, tested x,
// then z, then y, both bounds inclusive; charges each test made.
bool inside(CpuContext* ctx, u32 copy, u32 min, u32 max) {
    constexpr u32 order[3] = {0, 8, 4};
    for (u32 k : order) {
        const s32 v = s32(lw(ctx, copy + k));
        charge(ctx, 6);
        if (v < s32(lw(ctx, min + k)) || v > s32(lw(ctx, max + k))) return false;
    }
    return true;
}

}  // namespace

// a0 = min, a1 = max, a2 = first actor of a chain, a3 = mode. Each actor not
// pending removal whose position lies in the box goes to its class entry 2
// (mode not 0) or its destructor (mode 0) with a1 = 3; the next link is read
// first. v0 = the number handed over.
void list_remove_in_box(CpuContext* ctx) {
    const Frame& f = list_remove_in_box_frame;
    prologue(ctx, f);
    move(ctx, s2, a0);
    move(ctx, s3, a1);
    move(ctx, s0, a2);
    move(ctx, s4, a3);
    set(ctx, s5, 0);
    charge(ctx, 14);
    while (ctx->r[s0] != 0) {
        set(ctx, s1, lw(ctx, ctx->r[s0] + actor::next));
        move(ctx, a0, s0);
        charge(ctx, 4);
        CALL(object_remove_pending, CHOSEN(0x80067b0c));
        charge(ctx, 2);
        if (ctx->r[v0] == 0) {
            const u32 o = ctx->r[s0], copy = ctx->r[sp] + 16;
            for (u32 k = 0; k < 12; k += 4) sw(ctx, copy + k, lw(ctx, o + actor::position + k));
            charge(ctx, 6);
            if (inside(ctx, copy, ctx->r[s2], ctx->r[s3])) {
                set(ctx, a1, 3);
                charge(ctx, 3);
                if (ctx->r[s4] != 0) class_call(ctx, o, second_entry, CHOSEN(0x80067bd0));
                else class_call(ctx, o, destructor_entry, CHOSEN(0x80067bf0));
                set(ctx, s5, ctx->r[s5] + 1);
                charge(ctx, 2);
            }
        }
        move(ctx, s0, s1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    move(ctx, v0, s5);
    epilogue(ctx, f);
    charge(ctx, 10);
}

// a0 = min, a1 = max. The enemy list and lists 0x800ff5dc and 0x800ff204
// hand their actors in the box to class entry 2, the dormant list destroys
// them, then the path emitters' light objects in the box are removed; each
// head is read just before its sweep. v0 = the total.
void objects_remove_in_box(CpuContext* ctx) {
    const Frame& f = objects_remove_in_box_frame;
    prologue(ctx, f);
    move(ctx, s1, a0);
    move(ctx, s2, a1);
    auto sweep = [&](u32 head, u32 mode) {
        move(ctx, a0, s1);
        move(ctx, a1, s2);
        set(ctx, a2, lw(ctx, head));
        set(ctx, a3, mode);
        charge(ctx, 5);
    };
    charge(ctx, 6);
    sweep(mathw::enemy_list, 1);
    CALL(list_remove_in_box, CHOSEN(0x80067c58));
    move(ctx, s0, v0);
    sweep(mathw::list_5dc, 1);
    CALL(list_remove_in_box, CHOSEN(0x80067c70));
    set(ctx, s0, ctx->r[s0] + ctx->r[v0]);
    sweep(list_204, 1);
    CALL(list_remove_in_box, CHOSEN(0x80067c88));
    set(ctx, s0, ctx->r[s0] + ctx->r[v0]);
    sweep(dormant_list, 0);
    CALL(list_remove_in_box, CHOSEN(0x80067ca0));
    set(ctx, s0, ctx->r[s0] + ctx->r[v0]);
    move(ctx, a0, s1);
    move(ctx, a1, s2);
    charge(ctx, 5);
    CALL(path_emitter_remove_in_box, CHOSEN(0x80067cb0));
    set(ctx, v0, ctx->r[v0] + ctx->r[s0]);
    epilogue(ctx, f);
    charge(ctx, 7);
}

// a0 = min, a1 = max, a2 = mode. Every world object whose model set takes
// part (its record's byte +10 not 0) and whose position lies in the box has
// bit 0 of its flags cleared (mode not 0) or set (mode 0).
void world_objects_flag_in_box(CpuContext* ctx) {
    const Frame& f = world_objects_flag_in_box_frame;
    prologue(ctx, f);
    set(ctx, t0, lw(ctx, world_objects));
    charge(ctx, 4);
    while (ctx->r[t0] != 0) {
        const u32 o = ctx->r[t0];
        set(ctx, v0, mathw::model_sets + mathw::model_set_size * lbu(ctx, o + 27));
        charge(ctx, 6);
        if (lbu(ctx, ctx->r[v0] + 10) != 0) {
            const u32 copy = ctx->r[sp];
            for (u32 k = 0; k < 12; k += 4) sw(ctx, copy + k, lw(ctx, o + actor::position + k));
            charge(ctx, 6);
            if (inside(ctx, copy, ctx->r[a0], ctx->r[a1])) {
                const u32 flags = lhu(ctx, o);
                sh(ctx, o, ctx->r[a2] != 0 ? (flags & 0xfffe) : (flags | 1));
                charge(ctx, 5);
            }
        }
        set(ctx, t0, lw(ctx, o + actor::next));
        charge(ctx, 2);
        loop_edge(ctx);
    }
    epilogue(ctx, f);
    charge(ctx, 3);
}

// a0 = object. v0 = 1 when it is on the world object list, else 0. 7
// instructions and 6 an object when absent, 6k + 3 when it is the k-th.
void world_object_listed(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, world_objects));
    charge(ctx, 5);
    while (ctx->r[v1] != 0) {
        charge(ctx, 2);
        if (ctx->r[v1] == ctx->r[a0]) {
            set(ctx, v0, 1);
            charge(ctx, 2);
            return;
        }
        set(ctx, v1, lw(ctx, ctx->r[v1] + actor::next));
        charge(ctx, 4);
        loop_edge(ctx);
    }
    set(ctx, v0, 0);
    charge(ctx, 2);
}
