// Operations over a level entry's list and over the actors spawned from an
// entry. Actors are found on the enemy list and list 0x800ff5dc by the entry
// index they keep at +214; world objects by the id after their entry's list;
// level effects on light list 0x800ff434 by their entry index.
#include "game/script/entry_lists.h"

#include "game/models/model_lookups.h"
#include "game/object_classes1/world_object_hit.h"
#include "game/object_classes2/path_emitter_entry.h"
#include "game/object_core/actor_object.h"
#include "game/object_core/light_object.h"
#include "game/object_core/lobj_core.h"
#include "game/object_core/object_lists.h"
#include "game/script/level_entry_reads.h"
#include "game/script/level_words.h"

using namespace kit;
using actor_object::entry_index;
using actor_object::list_actors;
using actor_object::list_enemies;

FRAME_CHOSEN(objects_class_call_by_entry, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(entry_list_flag_models, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(entry_list_apply, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(entry_list_signal, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(objects_sleep_by_entry, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(objects_wake_by_entry, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(entry_list_sleep_wake, 32, s0, 16, s1, 20, s2, 24, ra, 28);

namespace {

// The address of level entry `index`.
u32 entry_at(CpuContext* ctx, u32 index) {
    charge(ctx, 5);
    return lw(ctx, lw(ctx, level::entries) + (index << 2));
}

// Member k of the list at `list` (its index) and that entry's kind, read signed.
u32 member(CpuContext* ctx, u32 list, u32 k) {
    charge(ctx, 4);
    return lhu(ctx, list + 2 + (k << 1));
}
s32 kind_of(CpuContext* ctx, u32 index) { return s16(lhu(ctx, entry_at(ctx, index))); }

// The world-object id of a kind-2 or kind-9 entry: the word after its list,
// at the next multiple of 4.
u32 world_object_id(CpuContext* ctx, u32 index) {
    const u32 e = entry_at(ctx, index);
    u32 a = e + 4 + (lhu(ctx, e + 2) << 1);
    if (a & 3) a += 2;
    charge(ctx, 7);
    return lw(ctx, a);
}

bool has_members_left(CpuContext* ctx) {
    charge(ctx, 3);
    return s32(ctx->r[s1]) < s32(lh(ctx, ctx->r[s0]));
}

}  // namespace

// a0 = entry index, a1 = first object of a chain, a2 = mode: on every object
// of the chain stamped with the entry, mode 0 calls class entry 2, mode 1 the
// hit (entry 6) with the object's own health; other modes call nothing. The
// successor is read after the call.
void objects_class_call_by_entry(CpuContext* ctx) {
    prologue(ctx, objects_class_call_by_entry_frame);
    move(ctx, s1, a0);
    move(ctx, s0, a1);
    move(ctx, s2, a2);
    charge(ctx, 8);
    while (ctx->r[s0] != 0) {
        charge(ctx, 4);
        if (lhu(ctx, ctx->r[s0] + entry_index) == (ctx->r[s1] & 0xffff)) {
            charge(ctx, 2);
            if (ctx->r[s2] == 0) {
                class_call(ctx, ctx->r[s0], 2, CHOSEN(0x80064ad4));
            } else if (ctx->r[s2] == 1) {
                set(ctx, a1, lh(ctx, ctx->r[s0] + actor_object::health));
                set(ctx, a2, entry_list::hit_source);
                set(ctx, a3, 0);
                charge(ctx, 4);
                class_call(ctx, ctx->r[s0], 6, CHOSEN(0x80064b04));
            }
        }
        set(ctx, s0, lw(ctx, ctx->r[s0] + actor_object::next));
        charge(ctx, 2);
        loop_edge(ctx);
    }
    epilogue(ctx, objects_class_call_by_entry_frame);
    charge(ctx, 6);
}

// a0 = entry index (its own list is used), a1 = hide flag: the world object
// of each kind-2 or kind-9 member is hidden (bit 0 of its flags set) when a1
// is 0 and shown when it is not.
void entry_list_flag_models(CpuContext* ctx) {
    prologue(ctx, entry_list_flag_models_frame);
    move(ctx, s2, a1);
    charge(ctx, 5);
    CALL(level_entry_data, CHOSEN(0x80064b48));
    move(ctx, s0, v0);
    set(ctx, s1, 0);
    charge(ctx, 2);
    while (has_members_left(ctx)) {
        {
            const u32 m = member(ctx, ctx->r[s0], ctx->r[s1]);
            const s32 kind = kind_of(ctx, m);
            if (kind == 2 || kind == 9) {
                set(ctx, a0, world_object_id(ctx, m));
                charge(ctx, 1);
                CALL(model_object_find, CHOSEN(0x80064bc0));
                charge(ctx, 2);
                if (ctx->r[v0] != 0) {
                    const u32 flags = lhu(ctx, ctx->r[v0]);
                    sh(ctx, ctx->r[v0], ctx->r[s2] != 0 ? flags & ~1u : flags | 1u);
                    charge(ctx, 4);
                }
            }
        }
        set(ctx, s1, ctx->r[s1] + 1);
        charge(ctx, 1);
        loop_edge(ctx);
    }
    epilogue(ctx, entry_list_flag_models_frame);
    charge(ctx, 6);
}

// a0 = entry index (its own list is used), a1 = mode 0 or 1, by member kind:
// kind 1 its actors' class calls in that mode, kinds 2 and 9 the world object
// hit (mode 1) or hidden, kind 10 its light objects destroyed, kinds 500 and
// 501 the first of their effects found marked for removal.
void entry_list_apply(CpuContext* ctx) {
    prologue(ctx, entry_list_apply_frame);
    move(ctx, s2, a1);
    charge(ctx, 5);
    CALL(level_entry_data, CHOSEN(0x80064c40));
    move(ctx, s0, v0);
    set(ctx, s1, 0);
    charge(ctx, 2);
    while (has_members_left(ctx)) {
        {
            const u32 m = member(ctx, ctx->r[s0], ctx->r[s1]);
            const s32 kind = kind_of(ctx, m);
            charge(ctx, 6);
            if (kind == 1) {
                set(ctx, a0, m);
                set(ctx, a1, lw(ctx, list_enemies));
                move(ctx, a2, s2);
                charge(ctx, 3);
                CALL(objects_class_call_by_entry, CHOSEN(0x80064cd0));
                set(ctx, a0, member(ctx, ctx->r[s0], ctx->r[s1]));
                set(ctx, a1, lw(ctx, list_actors));
                move(ctx, a2, s2);
                charge(ctx, 3);
                CALL(objects_class_call_by_entry, CHOSEN(0x80064cf0));
            } else if (kind == 2 || kind == 9) {
                set(ctx, a0, world_object_id(ctx, m));
                charge(ctx, 1);
                CALL(model_object_find, CHOSEN(0x80064d40));
                charge(ctx, 2);
                if (ctx->r[v0] != 0) {
                    charge(ctx, 2);
                    if (ctx->r[s2] == 1) {
                        move(ctx, a0, v0);
                        set(ctx, a1, 0);
                        set(ctx, a2, 0xffff);
                        charge(ctx, 3);
                        CALL(world_object_hit, CHOSEN(0x80064d64));
                    } else {
                        sh(ctx, ctx->r[v0], lhu(ctx, ctx->r[v0]) | 1u);
                        charge(ctx, 3);
                    }
                }
            } else if (kind == 10) {
                set(ctx, a0, m);
                charge(ctx, 1);
                CALL(path_emitter_remove_entry, CHOSEN(0x80064d88));
            } else if (kind == 500 || kind == 501) {
                set(ctx, a0, lw(ctx, light_object::list_434));
                charge(ctx, 2);
                while (ctx->r[a0] != 0) {
                    charge(ctx, 6);
                    if (lbu(ctx, ctx->r[a0] + light_object::check_mark) == 2 && lhu(ctx, ctx->r[a0] + 10) == m) {
                        CALL(lobj_mark_remove, CHOSEN(0x80064de0));
                        break;
                    }
                    set(ctx, a0, lw(ctx, ctx->r[a0] + light_object::next));
                    loop_edge(ctx);
                }
            }
        }
        set(ctx, s1, ctx->r[s1] + 1);
        charge(ctx, 1);
        loop_edge(ctx);
    }
    epilogue(ctx, entry_list_apply_frame);
    charge(ctx, 6);
}

// a0 = first object of a chain (0 for none), a1 = entry index: the
// level-entry signal (bit 0 of +76) on every object stamped with the entry.
void objects_signal_by_entry(CpuContext* ctx) {
    charge(ctx, 2);
    while (ctx->r[a0] != 0) {
        charge(ctx, 4);
        if (lhu(ctx, ctx->r[a0] + entry_index) == (ctx->r[a1] & 0xffff)) {
            sh(ctx, ctx->r[a0] + actor_object::signals, lhu(ctx, ctx->r[a0] + actor_object::signals) | 1u);
            charge(ctx, 3);
        }
        set(ctx, a0, lw(ctx, ctx->r[a0] + actor_object::next));
        charge(ctx, 2);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = an entry list: the actors of its kind-1 and kind-7 members signalled
// on the enemy list and on list 0x800ff5dc.
void entry_list_signal(CpuContext* ctx) {
    prologue(ctx, entry_list_signal_frame);
    move(ctx, s0, a0);
    set(ctx, s1, 0);
    charge(ctx, 6);
    while (has_members_left(ctx)) {
        {
            const u32 m = member(ctx, ctx->r[s0], ctx->r[s1]);
            const s32 kind = kind_of(ctx, m);
            charge(ctx, 3);
            if (kind == 1 || kind == 7) {
                set(ctx, s2, m);
                set(ctx, a0, lw(ctx, list_enemies));
                move(ctx, a1, s2);
                charge(ctx, 3);
                CALL(objects_signal_by_entry, CHOSEN(0x80064ec8));
                set(ctx, a0, lw(ctx, list_actors));
                move(ctx, a1, s2);
                charge(ctx, 3);
                CALL(objects_signal_by_entry, CHOSEN(0x80064edc));
            }
        }
        set(ctx, s1, ctx->r[s1] + 1);
        charge(ctx, 1);
        loop_edge(ctx);
    }
    epilogue(ctx, entry_list_signal_frame);
    charge(ctx, 6);
}

// a0 = address of a list head word, a1 = entry index: every object of that
// list stamped with the entry put to sleep; the successor is read first, as
// sleeping moves the object to the dormant list.
void objects_sleep_by_entry(CpuContext* ctx) {
    prologue(ctx, objects_sleep_by_entry_frame);
    move(ctx, s2, a0);
    move(ctx, s1, a1);
    set(ctx, a0, lw(ctx, ctx->r[a0]));
    charge(ctx, 8);
    while (ctx->r[a0] != 0) {
        set(ctx, s0, lw(ctx, ctx->r[a0] + actor_object::next));
        charge(ctx, 4);
        if (lhu(ctx, ctx->r[a0] + entry_index) == (ctx->r[s1] & 0xffff)) {
            move(ctx, a1, s2);
            charge(ctx, 1);
            CALL(object_sleep, CHOSEN(0x80064f50));
        }
        move(ctx, a0, s0);
        charge(ctx, 1);
        loop_edge(ctx);
    }
    epilogue(ctx, objects_sleep_by_entry_frame);
    charge(ctx, 6);
}

// a0 = first object of a chain (0 for none), a1 = entry index: object_wake
// on every object stamped with the entry (it wakes only sleeping ones).
void objects_wake_by_entry(CpuContext* ctx) {
    prologue(ctx, objects_wake_by_entry_frame);
    move(ctx, s1, a1);
    charge(ctx, 5);
    while (ctx->r[a0] != 0) {
        set(ctx, s0, lw(ctx, ctx->r[a0] + actor_object::next));
        charge(ctx, 4);
        if (lhu(ctx, ctx->r[a0] + entry_index) == (ctx->r[s1] & 0xffff)) {
            charge(ctx, 1);
            CALL(object_wake, CHOSEN(0x80064fa8));
        }
        move(ctx, a0, s0);
        charge(ctx, 1);
        loop_edge(ctx);
    }
    epilogue(ctx, objects_wake_by_entry_frame);
    charge(ctx, 5);
}

// a0 = an entry list, a1 = mode: the actors of its kind-1 and kind-7 members
// put to sleep (mode 5) or woken (any other mode). The wake walks the enemy
// list and list 0x800ff5dc from their first objects, where no sleeping actor
// lies, as the game does.
void entry_list_sleep_wake(CpuContext* ctx) {
    prologue(ctx, entry_list_sleep_wake_frame);
    move(ctx, s0, a0);
    move(ctx, s2, a1);
    set(ctx, s1, 0);
    charge(ctx, 7);
    while (has_members_left(ctx)) {
        {
            const u32 m = member(ctx, ctx->r[s0], ctx->r[s1]);
            const s32 kind = kind_of(ctx, m);
            charge(ctx, 4);
            if (kind == 1 || kind == 7) {
                if (ctx->r[s2] == entry_list::sleep_mode) {
                    set(ctx, a0, list_enemies);
                    set(ctx, a1, m);
                    charge(ctx, 3);
                    CALL(objects_sleep_by_entry, CHOSEN(0x80065040));
                    set(ctx, a0, list_actors);
                    set(ctx, a1, member(ctx, ctx->r[s0], ctx->r[s1]));
                    charge(ctx, 2);
                    CALL(objects_sleep_by_entry, CHOSEN(0x80065054));
                } else {
                    set(ctx, a0, lw(ctx, list_enemies));
                    set(ctx, a1, m);
                    charge(ctx, 3);
                    CALL(objects_wake_by_entry, CHOSEN(0x80065074));
                    set(ctx, a0, lw(ctx, list_actors));
                    set(ctx, a1, member(ctx, ctx->r[s0], ctx->r[s1]));
                    charge(ctx, 3);
                    CALL(objects_wake_by_entry, CHOSEN(0x80065090));
                }
            }
        }
        set(ctx, s1, ctx->r[s1] + 1);
        charge(ctx, 1);
        loop_edge(ctx);
    }
    epilogue(ctx, entry_list_sleep_wake_frame);
    charge(ctx, 6);
}
