#include "game/object_core/script_records.h"

#include "game/engine/heap.h"
#include "game/script/script_run.h"
#include "runtime/service_hooks.h"

using namespace kit;

FRAME_CHOSEN(script_record_create, 32, s0, 16, s1, 20, s2, 24, ra, 28);
FRAME_CHOSEN(script_records_clear, 24, s0, 16, ra, 20);
FRAME_CHOSEN(script_records_run, 32, s0, 16, s1, 20, ra, 24);

namespace {

// A record: 24 bytes of the game heap.
constexpr u32 rec_script = 0;      // the bytecode
constexpr u32 rec_signalled = 4;   // u8: met by a run in this update
constexpr u32 rec_done = 5;        // u8: its script has run
constexpr u32 rec_unused6 = 6;     // u8
constexpr u32 rec_activations = 7; // u8
constexpr u32 rec_unused8 = 8;     // u16
constexpr u32 rec_entry = 10;      // u16: the level entry's index
constexpr u32 rec_key = 12;
constexpr u32 rec_bucket_next = 16;
constexpr u32 rec_all_next = 20;
constexpr u32 rec_size = 24;

constexpr u32 buckets = 0x800fff90;   // 256 words, by the key's low byte
constexpr u32 all_records = 0x800ff630;
constexpr u32 level_entries = 0x800ff624;  // address of the entries' pointer array
constexpr u32 kind_waiting_script = 6;

}  // namespace

// a0 = key, a1 = level entry index, a2 = bytecode: a new record at the front
// of the list of all records and of its key's bucket, its flags clear.
// v0 = the record, 0 when the heap gave none.
void script_record_create(CpuContext* ctx) {
    prologue(ctx, script_record_create_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    set(ctx, a0, rec_size);
    set(ctx, a1, 0);
    set(ctx, a2, 1);
    charge(ctx, 12);
    CALL(heap_alloc, CHOSEN(0x80063b8c));
    const u32 r = ctx->r[v0];
    charge(ctx, 2);
    if (r != 0) {
        sw(ctx, r + rec_all_next, lw(ctx, all_records));
        sw(ctx, all_records, r);
        const u32 bucket = buckets + 4 * (ctx->r[s0] & 0xff);
        sw(ctx, r + rec_bucket_next, lw(ctx, bucket));
        sw(ctx, bucket, r);
        sb(ctx, r + rec_signalled, 0);
        sb(ctx, r + rec_done, 0);
        sh(ctx, r + rec_entry, ctx->r[s1]);
        sw(ctx, r + rec_script, ctx->r[s2]);
        sw(ctx, r + rec_key, ctx->r[s0]);
        sb(ctx, r + rec_activations, 0);
        sb(ctx, r + rec_unused6, 0);
        sh(ctx, r + rec_unused8, 0);
        charge(ctx, 18);
    }
    epilogue(ctx, script_record_create_frame);
    charge(ctx, 6);
}

// Empties the 256 buckets (from the last down), frees every record (each
// next link read before its record goes) and empties the list.
void script_records_clear(CpuContext* ctx) {
    prologue(ctx, script_records_clear_frame);
    set(ctx, v0, buckets + 4 * 255);
    charge(ctx, 5);
    for (;;) {
        sw(ctx, ctx->r[v0], 0);
        set(ctx, v0, ctx->r[v0] - 4);
        charge(ctx, 4);
        if (s32(ctx->r[v0] - buckets) < 0) break;
        loop_edge(ctx);
    }
    set(ctx, a0, lw(ctx, all_records));
    charge(ctx, 3);
    while (ctx->r[a0] != 0) {
        set(ctx, s0, lw(ctx, ctx->r[a0] + rec_all_next));
        charge(ctx, 2);
        CALL(heap_free, CHOSEN(0x80063c34));
        move(ctx, a0, s0);
        charge(ctx, 2);
        if (ctx->r[a0] == 0) break;
        loop_edge(ctx);
    }
    sw(ctx, all_records, 0);
    epilogue(ctx, script_records_clear_frame);
    charge(ctx, 5);
}

// a0 = level entry index: v0 = the newest record made for it when the entry
// is a waiting script (kind 6); 0 for 0xffff (the table is not read), for
// another kind and when no record has the index.
void script_instance_find(CpuContext* ctx) {
    const u32 index = ctx->r[a0];
    set(ctx, v0, 0);
    charge(ctx, 4);
    if (index == 0xffff) {
        charge(ctx, 2);
        return;
    }
    const u32 entry = lw(ctx, lw(ctx, level_entries) + 4 * index);
    charge(ctx, 8);
    if (lh(ctx, entry) != kind_waiting_script) {
        charge(ctx, 2);
        return;
    }
    set(ctx, v0, lw(ctx, all_records));
    charge(ctx, 2);
    while (ctx->r[v0] != 0) {
        charge(ctx, 4);
        if (lhu(ctx, ctx->r[v0] + rec_entry) == index) break;
        set(ctx, v0, lw(ctx, ctx->r[v0] + rec_all_next));
        charge(ctx, 2);
        if (ctx->r[v0] == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// Before the player list runs: the 60 Hz simulation's hook with 0, then
// every record's signalled flag cleared.
void script_records_begin_pass(CpuContext* ctx) {
    service_hooks.sim60_hook_list_pass(0);
    set(ctx, v0, lw(ctx, all_records));
    charge(ctx, 3);
    while (ctx->r[v0] != 0) {
        sb(ctx, ctx->r[v0] + rec_signalled, 0);
        set(ctx, v0, lw(ctx, ctx->r[v0] + rec_all_next));
        charge(ctx, 4);
        if (ctx->r[v0] == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// After the player list has run: the hook with 1, then every record that
// has run but was not signalled since the begin pass is armed again.
void script_records_end_pass(CpuContext* ctx) {
    service_hooks.sim60_hook_list_pass(1);
    set(ctx, v0, lw(ctx, all_records));
    charge(ctx, 3);
    while (ctx->r[v0] != 0) {
        const u32 r = ctx->r[v0];
        charge(ctx, 4);
        if (lbu(ctx, r + rec_done) != 0 && lbu(ctx, r + rec_signalled) == 0) {
            sb(ctx, r + rec_done, 0);
            charge(ctx, 3);
        }
        set(ctx, v0, lw(ctx, r + rec_all_next));
        charge(ctx, 2);
        if (ctx->r[v0] == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = key: every record of the key's bucket with that key met on the way is
// marked signalled; the first one whose script has not run runs it (a0 the
// bytecode, a1 its level entry index, a2 = 0) and is marked done. v0 = that
// record, or 0.
void script_records_run(CpuContext* ctx) {
    prologue(ctx, script_records_run_frame);
    move(ctx, s1, a0);
    set(ctx, s0, lw(ctx, buckets + 4 * (ctx->r[s1] & 0xff)));
    charge(ctx, 10);
    while (ctx->r[s0] != 0) {
        const u32 r = ctx->r[s0];
        charge(ctx, 4);
        if (lw(ctx, r + rec_key) == ctx->r[s1]) {
            set(ctx, v0, lbu(ctx, r + rec_done));
            sb(ctx, r + rec_signalled, 1);
            charge(ctx, 4);
            if (ctx->r[v0] == 0) {
                set(ctx, a0, lw(ctx, r + rec_script));
                set(ctx, a1, lhu(ctx, r + rec_entry));
                set(ctx, a2, 0);
                charge(ctx, 3);
                CALL(script_run, CHOSEN(0x80063da4));
                sb(ctx, ctx->r[s0] + rec_done, 1);
                move(ctx, v0, s0);
                epilogue(ctx, script_records_run_frame);
                charge(ctx, 7);
                return;
            }
        }
        set(ctx, s0, lw(ctx, r + rec_bucket_next));
        charge(ctx, 2);
        if (ctx->r[s0] == 0) break;
        loop_edge(ctx);
    }
    set(ctx, v0, 0);
    epilogue(ctx, script_records_run_frame);
    charge(ctx, 6);
}
