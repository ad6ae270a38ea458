#include "game/gpu_lib/queue.h"

#include "game/gpu_lib/lib_calls.h"
#include "game/gpu_lib/timeout.h"
#include "game/startup/intr_callbacks.h"
#include "runtime/log.h"

using namespace kit;
using namespace gpulib;

namespace {

// Busy-waits, with no time-out, until the GPU takes a command.
void gpu_ready_wait(CpuContext* ctx) {
    for (;;) {
        charge(ctx, 5);
        if (gpu_ready(ctx)) return;
        loop_edge(ctx);
    }
}

bool ring_full(CpuContext* ctx) { return ((lw(ctx, queue_head) + 1) & 63) == lw(ctx, queue_tail); }

}  // namespace

FRAME_CHOSEN(gpu_queue_add_ref, 24, ra, 16);

// a0 = operation, a1 = argument address, a2 = extra word: a queued operation
// whose argument is not copied.
void gpu_queue_add_ref(CpuContext* ctx) {
    prologue(ctx, gpu_queue_add_ref_frame);
    move(ctx, a3, a2);
    set(ctx, a2, 0);
    charge(ctx, 5);
    CALL(gpu_queue_add, CHOSEN(0x8008a15c));
    epilogue(ctx, gpu_queue_add_ref_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(gpu_queue_add, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

// a0 = operation, a1 = argument address, a2 = bytes of the argument to copy
// (0: pass the address itself), a3 = extra word (the operation's a1). Runs
// the operation at once when the queue is off, or when nothing is queued,
// channel 2 is idle and no done callback waits; otherwise stores it in the
// ring and kicks the ring. Returns 0 when it ran at once, else the entries
// left after the kick; -1 when the ring stayed full until the time-out, or
// when the argument does not fit an entry's copy area.
void gpu_queue_add(CpuContext* ctx) {
    prologue(ctx, gpu_queue_add_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 10);
    if (ctx->r[s2] > entry_copy_bytes) {
        // An argument larger than the copy area would run into the next
        // entries: refused before anything is changed.
        log_line(log_gpu, "GPU queue: argument of %d bytes refused (operation %08X)", s32(ctx->r[s2]),
                 ctx->r[s0]);
        set(ctx, v0, 0xffffffffu);
    } else {
        CALL(gpu_timeout_start, CHOSEN(0x8008a1a8));
        for (;;) {
            charge(ctx, 8);
            if (!ring_full(ctx)) break;
            CALL(gpu_timeout_check, CHOSEN(0x8008a1d0));
            charge(ctx, 2);
            if (ctx->r[v0] != 0) {
                set(ctx, v0, 0xffffffffu);
                goto out;
            }
            CALL(gpu_queue_run, CHOSEN(0x8008a1e0));
            loop_edge(ctx);
        }
        set(ctx, a0, 0);
        charge(ctx, 2);
        CALL(intr_mask_set, CHOSEN(0x8008a200));
        sw(ctx, mask_saved_add, ctx->r[v0]);
        sw(ctx, done_pending, 1);
        charge(ctx, 5);
        bool run_now;
        if (lbu(ctx, queue_mode) == 0) run_now = true;
        else if (lw(ctx, queue_head) != lw(ctx, queue_tail)) run_now = false;
        else if (channel2_busy(ctx)) run_now = false;
        else run_now = lw(ctx, done_callback) == 0;
        charge(ctx, 16);
        if (run_now) {
            gpu_ready_wait(ctx);
            move(ctx, a0, s1);
            move(ctx, a1, s3);
            charge(ctx, 4);
            call_reg(ctx, ctx->r[s0], CHOSEN(0x8008a3dc));
            set(ctx, a0, lw(ctx, mask_saved_add));
            charge(ctx, 3);
            CALL(intr_mask_set, CHOSEN(0x8008a3ec));
            set(ctx, v0, 0);
            charge(ctx, 1);
        } else {
            set(ctx, a0, 2);
            set(ctx, a1, gpu_queue_run_addr);
            charge(ctx, 4);
            CALL(dma_callback_set, CHOSEN(0x8008a278));
            u32 entry = gpu_queue_ring + entry_bytes * lw(ctx, queue_head);
            charge(ctx, 8);
            if (ctx->r[s2] != 0) {
                s32 words = s32(ctx->r[s2]) / 4;
                for (s32 i = 0; i < words; i++) {
                    load_word(ctx, t0, ctx->r[s1] + 4 * u32(i));
                    store_word(ctx, t0, entry + entry_copy + 4 * u32(i));
                    charge(ctx, 6);
                    if (i + 1 < words) loop_edge(ctx);
                }
                sw(ctx, entry + entry_arg, entry + entry_copy);
                charge(ctx, 4);
            } else {
                sw(ctx, entry + entry_arg, ctx->r[s1]);
                charge(ctx, 2);
            }
            sw(ctx, entry + entry_extra, ctx->r[s3]);
            sw(ctx, entry + entry_op, ctx->r[s0]);
            sw(ctx, queue_head, (lw(ctx, queue_head) + 1) & 63);
            set(ctx, a0, lw(ctx, mask_saved_add));
            charge(ctx, 10);
            CALL(intr_mask_set, CHOSEN(0x8008a380));
            charge(ctx, 1);
            CALL(gpu_queue_run, CHOSEN(0x8008a388));
            set(ctx, v0, queue_count(ctx));
            charge(ctx, 6);
        }
    }
out:
    epilogue(ctx, gpu_queue_add_frame);
    charge(ctx, 8);
}

FRAME_CHOSEN(gpu_queue_run, 24, ra, 20, s0, 16);

// Runs queued operations while channel 2 is idle, oldest first, each staying
// in the ring until it returns; installed as channel 2's completion callback
// so that the next one starts when a transfer ends. When the ring has drained
// it runs the done callback once per batch. Returns 1 when channel 2 was busy
// on entry, else the entries left.
void gpu_queue_run(CpuContext* ctx) {
    charge(ctx, 6);
    if (channel2_busy(ctx)) {
        set(ctx, v0, 1);
        charge(ctx, 2);
        return;
    }
    prologue(ctx, gpu_queue_run_frame);
    set(ctx, a0, 0);
    charge(ctx, 4);
    CALL(intr_mask_set, CHOSEN(0x8008a464));
    sw(ctx, mask_saved_run, ctx->r[v0]);
    charge(ctx, 2);
    for (;;) {
        charge(ctx, 8);
        if (lw(ctx, queue_head) == lw(ctx, queue_tail) || channel2_busy(ctx)) break;
        charge(ctx, 8);
        if (((lw(ctx, queue_tail) + 1) & 63) == lw(ctx, queue_head) && lw(ctx, done_callback) == 0) {
            set(ctx, a0, 2);
            set(ctx, a1, 0);
            charge(ctx, 2);
            CALL(dma_callback_set, CHOSEN(0x8008a4e4));
        }
        gpu_ready_wait(ctx);
        set(ctx, s0, gpu_queue_ring + entry_bytes * lw(ctx, queue_tail));
        set(ctx, a0, lw(ctx, ctx->r[s0] + entry_arg));
        set(ctx, a1, lw(ctx, ctx->r[s0] + entry_extra));
        u32 op = lw(ctx, ctx->r[s0] + entry_op);
        charge(ctx, 10);
        call_reg(ctx, op, CHOSEN(0x8008a550));
        sw(ctx, queue_tail, (lw(ctx, queue_tail) + 1) & 63);
        charge(ctx, 5);
        loop_edge(ctx);
    }
    set(ctx, a0, lw(ctx, mask_saved_run));
    charge(ctx, 2);
    CALL(intr_mask_set, CHOSEN(0x8008a5b4));
    charge(ctx, 12);
    if (lw(ctx, queue_head) == lw(ctx, queue_tail) && !channel2_busy(ctx) && lw(ctx, done_pending) != 0 &&
        lw(ctx, done_callback) != 0) {
        sw(ctx, done_pending, 0);
        set(ctx, a0, lw(ctx, done_callback));
        charge(ctx, 4);
        call_reg(ctx, ctx->r[a0], CHOSEN(0x8008a628));
    }
    set(ctx, v0, queue_count(ctx));
    epilogue(ctx, gpu_queue_run_frame);
    charge(ctx, 10);
}

FRAME_CHOSEN(gpu_sync, 24, ra, 20, s0, 16);

// a0 = mode. 0 waits until the ring has drained, channel 2 is idle and the
// GPU is ready (0, or -1 on a time-out). Any other mode kicks the ring once
// and reports the entries it held (1 when none but the GPU or channel is
// still busy); 0 means all is idle.
void gpu_sync(CpuContext* ctx) {
    prologue(ctx, gpu_sync_frame);
    charge(ctx, 5);
    if (ctx->r[a0] == 0) {
        CALL(gpu_timeout_start, CHOSEN(0x8008a7f0));
        for (;;) {
            charge(ctx, 7);
            if (queue_count(ctx) == 0) break;
            CALL(gpu_queue_run, CHOSEN(0x8008a80c));
            CALL(gpu_timeout_check, CHOSEN(0x8008a814));
            charge(ctx, 2);
            if (ctx->r[v0] != 0) goto timed_out;
            loop_edge(ctx);
        }
        for (;;) {
            charge(ctx, 10);
            if (!channel2_busy(ctx) && gpu_ready(ctx)) break;
            CALL(gpu_timeout_check, CHOSEN(0x8008a860));
            charge(ctx, 2);
            if (ctx->r[v0] != 0) goto timed_out;
            loop_edge(ctx);
        }
        set(ctx, v0, 0);
        charge(ctx, 1);
        goto out;
    timed_out:
        set(ctx, v0, 0xffffffffu);
        charge(ctx, 1);
    } else {
        set(ctx, s0, queue_count(ctx));
        charge(ctx, 7);
        if (ctx->r[s0] != 0) CALL(gpu_queue_run, CHOSEN(0x8008a8b4));
        charge(ctx, 10);
        if (channel2_busy(ctx) || !gpu_ready(ctx)) set(ctx, v0, ctx->r[s0] != 0 ? ctx->r[s0] : 1);
        else move(ctx, v0, s0);
    }
out:
    epilogue(ctx, gpu_sync_frame);
    charge(ctx, 4);
}
