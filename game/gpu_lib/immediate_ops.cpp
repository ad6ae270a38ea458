#include "game/gpu_lib/immediate_ops.h"

#include "game/gpu_lib/lib_calls.h"
#include "game/gpu_lib/queue.h"
#include "game/gpu_lib/timeout.h"
#include "game/gpu_lib/vram_entries.h"
#include "game/startup/intr_callbacks.h"
#include "game/startup/vsync_wait.h"

using namespace kit;
using namespace gpulib;

namespace {

// Return sites of one immediate operation, rising through its body.
struct NowSites {
    u32 check;     // the rectangle check or the trace
    u32 vsync;     // the vertical-blank count for the deadline
    u32 busy;      // time-out check while channel 2 is busy
    u32 ready;     // time-out check while the GPU is not ready
    u32 callback;  // dma_callback_set
    u32 driver;    // the driver slot
};

// The shared part: a frame keeping a0-a2 in s0-s2, the deadline set in
// place, the wait for an idle channel and a ready GPU, and gpu_now_done
// installed as channel 2's callback. False on a time-out (v0 = -1 then).
bool now_prologue(CpuContext* ctx, const NowSites& at) {
    set(ctx, a0, 0xffffffffu);
    charge(ctx, 2);
    CALL(vsync_wait, at.vsync);
    sw(ctx, timeout_deadline, ctx->r[v0] + 240);
    sw(ctx, timeout_polls, 0);
    charge(ctx, 4);
    for (;;) {
        for (;;) {
            charge(ctx, 5);
            if (!channel2_busy(ctx)) break;
            CALL(gpu_timeout_check, at.busy);
            charge(ctx, 2);
            if (ctx->r[v0] != 0) return false;
            loop_edge(ctx);
        }
        charge(ctx, 5);
        if (gpu_ready(ctx)) break;
        CALL(gpu_timeout_check, at.ready);
        charge(ctx, 2);
        if (ctx->r[v0] != 0) return false;
        loop_edge(ctx);
    }
    set(ctx, a0, 2);
    set(ctx, a1, gpu_now_done_addr);
    charge(ctx, 3);
    CALL(dma_callback_set, at.callback);
    return true;
}

void now_enter(CpuContext* ctx, const Frame& frame) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    charge(ctx, 8);
}

void now_leave(CpuContext* ctx, const Frame& frame) {
    epilogue(ctx, frame);
    charge(ctx, 6);
}

// The rectangle check with its name text, for the three transfers.
void now_rect_check(CpuContext* ctx, u32 name, u32 ret) {
    set(ctx, a0, name);
    move(ctx, a1, s0);
    charge(ctx, 3);
    CALL(vram_rect_check, ret);
}

// A transfer through driver slot `slot` with a0 = rectangle, a1 = RAM address.
void transfer_now(CpuContext* ctx, const Frame& frame, u32 name, u32 slot, const NowSites& at) {
    now_enter(ctx, frame);
    now_rect_check(ctx, name, at.check);
    if (now_prologue(ctx, at)) {
        move(ctx, a0, s0);
        move(ctx, a1, s1);
        charge(ctx, 2);
        driver_call(ctx, slot, at.driver);
        set(ctx, v0, 0);
        charge(ctx, 1);
    } else {
        set(ctx, v0, 0xffffffffu);
    }
    now_leave(ctx, frame);
}

}  // namespace

FRAME_CHOSEN(gpu_upload_now, 32, ra, 28, s2, 24, s1, 20, s0, 16);

// a0 = rectangle, a1 = source in RAM. Returns 0, or -1 on a time-out.
void gpu_upload_now(CpuContext* ctx) {
    transfer_now(ctx, gpu_upload_now_frame, text_upload_now, slot_upload,
                 {CHOSEN_CALL(vram_rect_check, 0x8008ab4c), CHOSEN_CALL(vsync_wait, 0x8008ab5c),
                  CHOSEN_CALL(gpu_timeout_check, 0x8008ab94), CHOSEN_CALL(gpu_timeout_check, 0x8008abb8),
                  CHOSEN_CALL(dma_callback_set, 0x8008abd4), CHOSEN_REG(0x8008abf0)});
}

FRAME_CHOSEN(gpu_download_now, 32, ra, 28, s2, 24, s1, 20, s0, 16);

// a0 = rectangle, a1 = destination in RAM. Returns 0, or -1 on a time-out.
void gpu_download_now(CpuContext* ctx) {
    transfer_now(ctx, gpu_download_now_frame, text_download, slot_download,
                 {CHOSEN_CALL(vram_rect_check, 0x8008ac38), CHOSEN_CALL(vsync_wait, 0x8008ac48),
                  CHOSEN_CALL(gpu_timeout_check, 0x8008ac80), CHOSEN_CALL(gpu_timeout_check, 0x8008aca4),
                  CHOSEN_CALL(dma_callback_set, 0x8008acc0), CHOSEN_REG(0x8008acdc)});
}

FRAME_CHOSEN(gpu_vram_copy_now, 32, ra, 28, s2, 24, s1, 20, s0, 16);

// a0 = source rectangle, a1, a2 = destination x, y: the copy packet filled
// and sent as a list. Returns 0; -1 on a time-out or for a rectangle of
// width or height 0 (after gpu_now_done is installed, with nothing sent).
void gpu_vram_copy_now(CpuContext* ctx) {
    const NowSites at{CHOSEN_CALL(vram_rect_check, 0x8008ad24), CHOSEN_CALL(vsync_wait, 0x8008ad34),
                  CHOSEN_CALL(gpu_timeout_check, 0x8008ad6c), CHOSEN_CALL(gpu_timeout_check, 0x8008ad90),
                  CHOSEN_CALL(dma_callback_set, 0x8008adac), CHOSEN_REG(0x8008ae14)};
    now_enter(ctx, gpu_vram_copy_now_frame);
    now_rect_check(ctx, text_move, at.check);
    if (!now_prologue(ctx, at)) {
        set(ctx, v0, 0xffffffffu);
    } else {
        charge(ctx, 6);
        if (lh(ctx, ctx->r[s0] + 4) == 0 || lh(ctx, ctx->r[s0] + 6) == 0) {
            set(ctx, v0, 0xffffffffu);
        } else {
            sw(ctx, vram_copy_packet + 8, lw(ctx, ctx->r[s0]));
            sw(ctx, vram_copy_packet + 12, (ctx->r[s2] << 16) | (ctx->r[s1] & 0xffff));
            sw(ctx, vram_copy_packet + 16, lw(ctx, ctx->r[s0] + 4));
            set(ctx, a0, vram_copy_packet);
            charge(ctx, 12);
            driver_call(ctx, slot_list_dma, at.driver);
            set(ctx, v0, 0);
            charge(ctx, 1);
        }
    }
    now_leave(ctx, gpu_vram_copy_now_frame);
}

FRAME_CHOSEN(gpu_draw_list_now, 32, ra, 28, s2, 24, s1, 20, s0, 16);

// a0 = first packet of a linked list, sent now. Returns 0, or -1 on a time-out.
void gpu_draw_list_now(CpuContext* ctx) {
    const NowSites at{CHOSEN_REG(0x8008ae68), CHOSEN_CALL(vsync_wait, 0x8008ae78),
                  CHOSEN_CALL(gpu_timeout_check, 0x8008aeb0), CHOSEN_CALL(gpu_timeout_check, 0x8008aed4),
                  CHOSEN_CALL(dma_callback_set, 0x8008aef0), CHOSEN_REG(0x8008af0c)};
    now_enter(ctx, gpu_draw_list_now_frame);
    move(ctx, a1, s0);
    trace(ctx, text_draw_list, at.check);
    if (now_prologue(ctx, at)) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        driver_call(ctx, slot_list_dma, at.driver);
        set(ctx, v0, 0);
        charge(ctx, 1);
    } else {
        set(ctx, v0, 0xffffffffu);
    }
    now_leave(ctx, gpu_draw_list_now_frame);
}

FRAME_CHOSEN(gpu_now_done, 24, ra, 16);

// Channel 2's callback after an immediate transfer: hands the channel back
// to the queue, without running it.
void gpu_now_done(CpuContext* ctx) {
    prologue(ctx, gpu_now_done_frame);
    set(ctx, a0, 2);
    set(ctx, a1, gpu_queue_run_addr);
    charge(ctx, 5);
    CALL(dma_callback_set, CHOSEN(0x8008af50));
    epilogue(ctx, gpu_now_done_frame);
    charge(ctx, 4);
}
