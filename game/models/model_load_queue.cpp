#include "game/engine/cd_file.h"
#include "game/engine/heap.h"
#include "game/models/model_file.h"
#include "game/models/model_load_queue.h"
#include "game/models/model_set_words.h"
#include "game/models/model_sets.h"
#include "runtime/log.h"

using namespace kit;
using namespace models;

// sp+16: a word kept across a call.
FRAME_CHOSEN(model_load_queue_run, 32, s0, 20, s1, 24, ra, 28);
FRAME_CHOSEN(model_set_load, 24, ra, 16);

namespace {

constexpr u32 none = 0xffffffffu;
constexpr u32 world_pool = 0xfffffffeu;  // the heap's reserved area for world files
constexpr u32 set_pool = 1;

// The entry at the read index done: freed, the index moved on, the runner
// ready for the next.
void entry_done(CpuContext* ctx) {
    sb(ctx, ctx->r[s0] + entry_pending, 0);
    sw(ctx, read_index, (lw(ctx, read_index) + 1) % ring_entries);
    sw(ctx, runner_state, 0);
    charge(ctx, 9);
}

}  // namespace

// a0 = name, a1 = suffix: the file name of the entry at the write index,
// name then suffix, cut to the entry's twelve characters.
void load_entry_name_build(CpuContext* ctx) {
    const u32 entry = ring + entry_size * lw(ctx, write_index);
    u32 n = 0;
    charge(ctx, 6);
    for (u32 i = 0; n < file_name_room; i++, n++) {
        const u32 c = lbu(ctx, ctx->r[a0] + i);
        charge(ctx, 5);
        if (c == 0) break;
        sb(ctx, entry + n, c);
        loop_edge(ctx);
    }
    for (u32 i = 0; n < file_name_room; i++, n++) {
        const u32 c = lbu(ctx, ctx->r[a1] + i);
        charge(ctx, 5);
        if (c == 0) break;
        sb(ctx, entry + n, c);
        loop_edge(ctx);
    }
    sb(ctx, entry + n, 0);
    charge(ctx, 3);
}

// One step of the loader: start the read of the entry at the read index, see
// that read finished, or unpack the file read; nothing when no entry is
// pending. A file that is not on the disc is dropped with its request.
void model_load_queue_run(CpuContext* ctx) {
    prologue(ctx, model_load_queue_run_frame);
    set(ctx, s0, ring + entry_size * lw(ctx, read_index));
    charge(ctx, 8);
    if (lbu(ctx, ctx->r[s0] + entry_pending) == 0) {
        epilogue(ctx, model_load_queue_run_frame);
        charge(ctx, 4);
        return;
    }
    const u32 state = lw(ctx, runner_state);
    charge(ctx, 3);
    if (state == 1) {
        charge(ctx, 3);
        if (lw(ctx, disc_read_state) == 0) sw(ctx, runner_state, 2);
    } else if (state == 2) {
        set(ctx, s1, lbu(ctx, ctx->r[s0] + entry_record));
        move(ctx, a0, s1);
        charge(ctx, 5);
        if (lbu(ctx, ctx->r[s0] + entry_kind) == 1) {
            CALL(model_set_unpack, CHOSEN(0x8006f560));
            charge(ctx, 3);
            if (lbu(ctx, record_of(ctx->r[s1]) + rec_unpacked) != 0) {
                move(ctx, a0, s1);
                CALL(world_set_link, CHOSEN(0x8006f570));
                move(ctx, a0, s1);
                CALL(model_slot_index, CHOSEN(0x8006f578));
                sw(ctx, ctx->r[sp] + 16, ctx->r[v0]);
                set(ctx, a0, lw(ctx, record_of(ctx->r[s1]) + rec_file));
                charge(ctx, 6);
                CALL(model_file_tail, CHOSEN(0x8006f590));
                const u32 slot = lw(ctx, ctx->r[sp] + 16);
                if (slot < 2) sw(ctx, slot_tails + 4 * slot, ctx->r[v0]);
                charge(ctx, 5);
            }
        } else {
            CALL(model_set_unpack, CHOSEN(0x8006f5b0));
        }
        entry_done(ctx);
    } else if (state == 0) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(cd_file_find, CHOSEN(0x8006f5e0));
        sw(ctx, ctx->r[sp] + 16, ctx->r[v0]);
        charge(ctx, 3);
        if (ctx->r[v0] == 0) {
            log_line(log_cd, "model set file \"%s\" is not on the disc; the set is dropped",
                     name_at(ctx->r[s0], file_name_room).c_str());
            if (lbu(ctx, ctx->r[s0] + entry_kind) == 0)
                sb(ctx, record_of(lbu(ctx, ctx->r[s0] + entry_record)) + rec_name, 0);
            entry_done(ctx);
            epilogue(ctx, model_load_queue_run_frame);
            charge(ctx, 4);
            return;
        }
        if (lbu(ctx, ctx->r[s0] + entry_kind) == 1) {
            charge(ctx, 4);
            if (lw(ctx, world_slot0) == none) {
                sw(ctx, world_slot0, lbu(ctx, ctx->r[s0] + entry_record));
                charge(ctx, 3);
            } else if (lw(ctx, world_slot1) == none) {
                sw(ctx, world_slot1, lbu(ctx, ctx->r[s0] + entry_record));
                charge(ctx, 5);
            } else {
                set(ctx, s1, world_slot0 + 4 * lw(ctx, replacement_slot));
                sb(ctx, ctx->r[s0] + entry_record, lw(ctx, ctx->r[s1]));
                set(ctx, a0, lbu(ctx, ctx->r[s0] + entry_record));
                set(ctx, a1, 1);
                charge(ctx, 12);
                CALL(model_set_release, CHOSEN(0x8006f660));
                sw(ctx, ctx->r[s1], lbu(ctx, ctx->r[s0] + entry_record));
                charge(ctx, 3);
            }
            // The record's name: the file name up to its '.'.
            const u32 rec = record_of(lbu(ctx, ctx->r[s0] + entry_record));
            u32 i = 0;
            for (; i < name_room; i++) {
                const u32 c = lbu(ctx, ctx->r[s0] + i);
                charge(ctx, 6);
                if (c == 0 || c == '.') break;
                sb(ctx, rec + rec_name + i, c);
                loop_edge(ctx);
            }
            sb(ctx, rec + rec_name + i, 0);
            set(ctx, a0, lw(ctx, ctx->r[sp] + 16));
            set(ctx, a1, world_pool);
            set(ctx, a2, 1);
            charge(ctx, 6);
            CALL(heap_alloc, CHOSEN(0x8006f6d0));
        } else {
            set(ctx, a0, lw(ctx, ctx->r[sp] + 16));
            set(ctx, a1, set_pool);
            set(ctx, a2, 1);
            charge(ctx, 5);
            CALL(heap_alloc, CHOSEN(0x8006f700));
        }
        sw(ctx, record_of(lbu(ctx, ctx->r[s0] + entry_record)) + rec_file, ctx->r[v0]);
        move(ctx, a0, v0);
        charge(ctx, 6);
        CALL(cd_file_read, CHOSEN(0x8006f720));
        sw(ctx, runner_state, 1);
        charge(ctx, 2);
    }
    epilogue(ctx, model_load_queue_run_frame);
    charge(ctx, 4);
}

// Steps the loader and the disc reader until nothing is pending and no read
// runs, whoever started it.
void model_set_load(CpuContext* ctx) {
    prologue(ctx, model_set_load_frame);
    for (;;) {
        charge(ctx, 8);
        if (lw(ctx, disc_read_state) == 0 &&
            lbu(ctx, ring + entry_size * lw(ctx, read_index) + entry_pending) == 0)
            break;
        CALL(model_load_queue_run, CHOSEN(0x8006f800));
        CALL(cd_sectors_read, CHOSEN(0x8006f808));
        loop_edge(ctx);
    }
    epilogue(ctx, model_set_load_frame);
    charge(ctx, 3);
}
