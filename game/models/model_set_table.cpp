#include <string>

#include "game/engine/heap.h"
#include "game/math/string_utils.h"
#include "game/models/model_load_queue.h"
#include "game/models/model_set_words.h"
#include "game/models/model_sets.h"
#include "game/models/resources.h"
#include "game/world/world_grid.h"
#include "runtime/log.h"

using namespace kit;
using namespace models;

// sp+16: a name cut to its field's eight characters (find, declare), a word
// kept across a call (release).
FRAME_CHOSEN(model_set_find, 40, s0, 28, s1, 32, ra, 36);
FRAME_CHOSEN(model_set_declare, 48, s0, 28, s1, 32, s2, 36, s3, 40, ra, 44);
FRAME_CHOSEN(model_set_release, 40, s0, 20, s1, 24, s2, 28, ra, 32);
FRAME_CHOSEN(model_set_release_by_name, 24, ra, 16);
FRAME_CHOSEN(model_sets_reset, 24, s0, 16, ra, 20);
FRAME_CHOSEN(model_sets_sweep, 24, s0, 16, ra, 20);

namespace {

constexpr u32 none = 0xffffffffu;
constexpr u32 slot_name = 16;

// s0 = a name: a name longer than the record's field is cut to its first
// eight characters, copied to sp+16, and s0 points at the copy.
void name_fit(CpuContext* ctx) {
    u32 length = 0;
    while (length <= name_room && lbu(ctx, ctx->r[s0] + length) != 0) length++;
    charge(ctx, 4 * length + 2);
    if (length <= name_room) return;
    const u32 copy = ctx->r[sp] + slot_name;
    for (u32 i = 0; i < name_room; i++) sb(ctx, copy + i, lbu(ctx, ctx->r[s0] + i));
    sb(ctx, copy + name_room, 0);
    log_line(log_cd, "model set name \"%s...\" is longer than %u characters; cut to \"%s\"",
             name_at(ctx->r[s0], name_room).c_str(), name_room, name_at(copy, name_room).c_str());
    set(ctx, s0, copy);
    charge(ctx, 4 * name_room + 3);
}

// True when a pending world set's request holds record i: its record is
// taken from its declaration on, though its name is written only when its
// load starts.
bool reserved(CpuContext* ctx, u32 i) {
    for (u32 e = 0; e < ring_entries; e++) {
        const u32 entry = ring + entry_size * e;
        charge(ctx, 6);
        if (lbu(ctx, entry + entry_pending) != 0 && lbu(ctx, entry + entry_kind) != 0 &&
            lbu(ctx, entry + entry_record) == i)
            return true;
    }
    return false;
}

// The sprite-frame lists whose sections lie in [from, to) leave the list;
// their nodes go back to the heap.
void sprite_lists_drop(CpuContext* ctx, u32 from, u32 to) {
    u32 link = sprite_lists;
    charge(ctx, 2);
    for (;;) {
        const u32 node = lw(ctx, link);
        charge(ctx, 3);
        if (node == 0) break;
        const u32 block = lw(ctx, node + node_block);
        charge(ctx, 4);
        if (block >= from && block < to) {
            sw(ctx, link, lw(ctx, node + node_next));
            set(ctx, a0, node);
            sw(ctx, ctx->r[sp] + 16, link);
            charge(ctx, 4);
            CALL(heap_free, CHOSEN(0x8006ef20));
            link = lw(ctx, ctx->r[sp] + 16);
            continue;
        }
        link = node + node_next;
        loop_edge(ctx);
    }
}

}  // namespace

// a0 = name: v0 = the first record whose name equals it ignoring letter
// case, -1 when none does.
void model_set_find(CpuContext* ctx) {
    prologue(ctx, model_set_find_frame);
    move(ctx, s0, a0);
    name_fit(ctx);
    set(ctx, s1, 0);
    charge(ctx, 3);
    while (ctx->r[s1] < table_records) {
        move(ctx, a0, s0);
        set(ctx, a1, record_of(ctx->r[s1]));
        charge(ctx, 4);
        CALL(string_compare_nocase, CHOSEN(0x8006ed98));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            move(ctx, v0, s1);
            epilogue(ctx, model_set_find_frame);
            charge(ctx, 5);
            return;
        }
        set(ctx, s1, ctx->r[s1] + 1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    set(ctx, v0, none);
    epilogue(ctx, model_set_find_frame);
    charge(ctx, 5);
}

// a0 = name, a1 = kind (non-zero: a world set): v0 = the set's record index.
// A known name or a pending request answers its record; otherwise the lowest
// free record is taken and a load request queued. With every record in use
// or 20 requests pending the declaration is refused: -1, nothing queued.
void model_set_declare(CpuContext* ctx) {
    prologue(ctx, model_set_declare_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    name_fit(ctx);
    set(ctx, s2, 0);
    charge(ctx, 4);
    while (ctx->r[s2] < table_records) {
        set(ctx, s3, record_of(ctx->r[s2]));
        charge(ctx, 5);
        if (lbu(ctx, ctx->r[s3] + rec_name) != 0) {
            move(ctx, a0, s0);
            move(ctx, a1, s3);
            charge(ctx, 2);
            CALL(string_compare_nocase, CHOSEN(0x8006f2e0));
            charge(ctx, 2);
            if (ctx->r[v0] != 0) {
                move(ctx, v0, s2);
                epilogue(ctx, model_set_declare_frame);
                charge(ctx, 8);
                return;
            }
        }
        set(ctx, s2, ctx->r[s2] + 1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    // A pending request for the same name: case-sensitive, up to the suffix.
    for (u32 e = 0; e < ring_entries; e++) {
        const u32 entry = ring + entry_size * e;
        charge(ctx, 5);
        if (lbu(ctx, entry + entry_pending) == 0) continue;
        u32 i = 0;
        for (;;) {
            const u32 c = lbu(ctx, ctx->r[s0] + i);
            charge(ctx, 6);
            if (c == 0 || i >= file_name_room || lbu(ctx, entry + i) != c) break;
            i++;
            loop_edge(ctx);
        }
        if (lbu(ctx, ctx->r[s0] + i) == 0 && i < file_name_room && lbu(ctx, entry + i) == '.') {
            set(ctx, v0, lbu(ctx, entry + entry_record));
            epilogue(ctx, model_set_declare_frame);
            charge(ctx, 8);
            return;
        }
        loop_edge(ctx);
    }
    const u32 w = lw(ctx, write_index);
    charge(ctx, 3);
    if (w >= ring_entries || lbu(ctx, ring + entry_size * w + entry_pending) != 0) {
        log_line(log_cd, "model set \"%s\": %u load requests are pending; declaration refused",
                 name_at(ctx->r[s0], name_room).c_str(), ring_entries);
        set(ctx, v0, none);
        epilogue(ctx, model_set_declare_frame);
        charge(ctx, 8);
        return;
    }
    set(ctx, s2, 0);
    charge(ctx, 1);
    while (ctx->r[s2] < table_records) {
        charge(ctx, 5);
        if (lbu(ctx, record_of(ctx->r[s2]) + rec_name) == 0 && !reserved(ctx, ctx->r[s2])) break;
        set(ctx, s2, ctx->r[s2] + 1);
        loop_edge(ctx);
    }
    if (ctx->r[s2] == table_records) {
        log_line(log_cd, "model set \"%s\": all %u records are in use; declaration refused",
                 name_at(ctx->r[s0], name_room).c_str(), table_records);
        set(ctx, v0, none);
        epilogue(ctx, model_set_declare_frame);
        charge(ctx, 8);
        return;
    }
    if (ctx->r[s1] == 0) {
        const u32 rec = record_of(ctx->r[s2]);
        u32 i = 0;
        for (; i < name_room; i++) {
            const u32 c = lbu(ctx, ctx->r[s0] + i);
            sb(ctx, rec + rec_name + i, c);
            charge(ctx, 5);
            if (c == 0) break;
            loop_edge(ctx);
        }
        if (i == name_room) sb(ctx, rec + rec_name + name_room, 0);
    }
    move(ctx, a0, s0);
    set(ctx, a1, lw(ctx, suffix));
    charge(ctx, 3);
    CALL(load_entry_name_build, CHOSEN(0x8006f450));
    {
        const u32 w_now = lw(ctx, write_index);
        const u32 entry = ring + entry_size * w_now;
        sb(ctx, entry + entry_kind, ctx->r[s1] != 0 ? 1 : 0);
        sb(ctx, entry + entry_record, ctx->r[s2]);
        sb(ctx, entry + entry_pending, 1);
        sw(ctx, write_index, (w_now + 1) % ring_entries);
        charge(ctx, 14);
    }
    move(ctx, v0, s2);
    epilogue(ctx, model_set_declare_frame);
    charge(ctx, 8);
}

// a0 = set index (-1 allowed), a1 = non-zero to collect unused resources
// afterwards. The set's resource uses, its world slot, its sprite-frame
// lists and its file block are given back and its record freed.
void model_set_release(CpuContext* ctx) {
    prologue(ctx, model_set_release_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 5);
    if (ctx->r[s0] >= table_records || lbu(ctx, record_of(ctx->r[s0]) + rec_name) == 0) {
        epilogue(ctx, model_set_release_frame);
        charge(ctx, 5);
        return;
    }
    set(ctx, s2, record_of(ctx->r[s0]));
    move(ctx, a0, s0);
    charge(ctx, 3);
    CALL(model_set_drop_resources, CHOSEN(0x8006eeb8));
    const u32 rec = ctx->r[s2];
    sw(ctx, rec + rec_animations, 0);
    sw(ctx, rec + rec_section_7, 0);
    sw(ctx, rec + rec_world_slot_section, 0);
    sb(ctx, rec + rec_keep, 0);
    sb(ctx, rec + rec_unpacked, 0);
    sw(ctx, rec + rec_attached, 0);
    sw(ctx, rec + rec_models, 0);
    sb(ctx, rec + rec_name, 0);
    move(ctx, a0, s0);
    charge(ctx, 10);
    CALL(model_slot_index, CHOSEN(0x8006eee8));
    charge(ctx, 2);
    if (ctx->r[v0] < 2) {
        sw(ctx, ctx->r[sp] + 16, ctx->r[v0]);
        move(ctx, a0, v0);
        charge(ctx, 2);
        CALL(world_grid_clear, CHOSEN(0x8006eef8));
        set(ctx, a0, lw(ctx, ctx->r[sp] + 16));
        charge(ctx, 1);
        CALL(world_set_unlink, CHOSEN(0x8006ef00));
        sw(ctx, world_slot0 + 4 * lw(ctx, ctx->r[sp] + 16), none);
        charge(ctx, 4);
    }
    {
        const u32 file = lw(ctx, ctx->r[s2] + rec_file);
        charge(ctx, 2);
        if (file != 0) sprite_lists_drop(ctx, file, file + (lw(ctx, file - 4) >> 4));
    }
    set(ctx, a0, lw(ctx, ctx->r[s2] + rec_kept_resources));
    charge(ctx, 2);
    if (ctx->r[a0] != 0) {
        sw(ctx, ctx->r[s2] + rec_kept_resources, 0);
        charge(ctx, 1);
        CALL(heap_free, CHOSEN(0x8006ef30));
    }
    set(ctx, a0, lw(ctx, ctx->r[s2] + rec_file));
    charge(ctx, 2);
    if (ctx->r[a0] != 0) {
        charge(ctx, 1);
        CALL(heap_free, CHOSEN(0x8006ef40));
        sw(ctx, ctx->r[s2] + rec_file, 0);
    }
    charge(ctx, 2);
    if (ctx->r[s1] != 0) CALL(resources_collect, CHOSEN(0x8006ef60));
    epilogue(ctx, model_set_release_frame);
    charge(ctx, 6);
}

// a0 = name: an unpacked set of that name is released with collection; an
// unknown or not yet unpacked one is left alone.
void model_set_release_by_name(CpuContext* ctx) {
    prologue(ctx, model_set_release_by_name_frame);
    charge(ctx, 2);
    CALL(model_set_find, CHOSEN(0x8006edf0));
    charge(ctx, 3);
    if (ctx->r[v0] != none && lbu(ctx, record_of(ctx->r[v0]) + rec_unpacked) != 0) {
        move(ctx, a0, v0);
        set(ctx, a1, 1);
        charge(ctx, 6);
        CALL(model_set_release, CHOSEN(0x8006ee18));
    }
    epilogue(ctx, model_set_release_by_name_frame);
    charge(ctx, 3);
}

// Everything pending is loaded first; then the world sets and every set
// without its keep byte are released.
void model_sets_reset(CpuContext* ctx) {
    prologue(ctx, model_sets_reset_frame);
    charge(ctx, 3);
    CALL(model_set_load, CHOSEN(0x8006ee40));
    CALL(world_sets_release, CHOSEN(0x8006ee48));
    set(ctx, s0, 0);
    charge(ctx, 2);
    while (ctx->r[s0] < table_records) {
        charge(ctx, 5);
        if (lbu(ctx, record_of(ctx->r[s0]) + rec_keep) == 0) {
            move(ctx, a0, s0);
            set(ctx, a1, 1);
            charge(ctx, 2);
            CALL(model_set_release, CHOSEN(0x8006ee70));
        }
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    CALL(resources_collect, CHOSEN(0x8006ee84));
    epilogue(ctx, model_sets_reset_frame);
    charge(ctx, 4);
}

// Every set with a file block, in no world slot and not kept is released;
// one collection afterwards.
void model_sets_sweep(CpuContext* ctx) {
    prologue(ctx, model_sets_sweep_frame);
    set(ctx, s0, 0);
    charge(ctx, 3);
    while (ctx->r[s0] < table_records) {
        const u32 rec = record_of(ctx->r[s0]);
        charge(ctx, 12);
        if (lw(ctx, rec + rec_file) != 0 && ctx->r[s0] != lw(ctx, world_slot0) && ctx->r[s0] != lw(ctx, world_slot1) &&
            lbu(ctx, rec + rec_keep) == 0) {
            move(ctx, a0, s0);
            set(ctx, a1, 0);
            charge(ctx, 2);
            CALL(model_set_release, CHOSEN(0x8006efd0));
        }
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    CALL(resources_collect, CHOSEN(0x8006eff0));
    epilogue(ctx, model_sets_sweep_frame);
    charge(ctx, 4);
}
