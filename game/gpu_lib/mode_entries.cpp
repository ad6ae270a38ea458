#include "game/gpu_lib/mode_entries.h"

#include "game/gpu_lib/driver_reset.h"
#include "game/gpu_lib/lib_calls.h"
#include "game/startup/intr_callbacks.h"

using namespace kit;
using namespace gpulib;

namespace {

// The frame of the small entries: ra and s0 (the argument).
void entry_enter(CpuContext* ctx, const Frame& frame) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
}

void entry_leave(CpuContext* ctx, const Frame& frame) {
    epilogue(ctx, frame);
    charge(ctx, 4);
}

// The trace with a1 = the entry's argument.
void trace_argument(CpuContext* ctx, u32 text, u32 ret) {
    move(ctx, a1, s0);
    trace(ctx, text, ret);
}

void fill_bytes(CpuContext* ctx, u32 dest, u32 value, u32 count, u32 ret) {
    set(ctx, a0, dest);
    set(ctx, a1, value);
    set(ctx, a2, count);
    charge(ctx, 4);
    CALL(gpu_fill_bytes, ret);
}

}  // namespace

FRAME_CHOSEN(gpu_reset, 24, ra, 20, s0, 16);

// a0 = level; level & 7 chooses. 0 and 3 print the library's line and make a
// full reset, as 5 does silently: the state cleared, the interrupt callbacks
// set up, the GPU reset through the driver with the level as given, queue
// mode 1, the limits of the GPU kind, both environment copies set to 0xff so
// that the next puts send everything; returns the GPU kind. Other levels
// empty the queue through driver slot 13 and return its result.
void gpu_reset(CpuContext* ctx) {
    entry_enter(ctx, gpu_reset_frame);
    u32 m = ctx->r[s0] & 7;
    charge(ctx, 4);
    if (m != 0 && m != 3 && m != 5) {
        trace_argument(ctx, text_soft_reset, CHOSEN_REG(0x80087fb4));
        set(ctx, a0, 1);
        charge(ctx, 1);
        driver_call(ctx, slot_reset, CHOSEN_REG(0x80087fd0));
        entry_leave(ctx, gpu_reset_frame);
        return;
    }
    if (m != 5) {
        set(ctx, a0, text_reset);
        set(ctx, a1, lib_ident);
        set(ctx, a2, gpu_kind);
        charge(ctx, 5);
        bios_call(ctx, 0xA0, 0x3F, CHOSEN(0x80088000));
    }
    fill_bytes(ctx, reset_area, 0, reset_area_bytes, CHOSEN_CALL(gpu_fill_bytes, 0x80088014));
    charge(ctx, 1);
    CALL(intr_callbacks_init, CHOSEN(0x8008801c));
    set(ctx, a0, lw(ctx, driver_table) & 0x00ffffff);
    charge(ctx, 4);
    bios_call(ctx, 0xA0, 0x49, CHOSEN(0x80088034));
    move(ctx, a0, s0);
    charge(ctx, 1);
    CALL(gpu_driver_reset, CHOSEN(0x8008803c));
    sb(ctx, gpu_kind, ctx->r[v0]);
    sb(ctx, queue_mode, 1);
    u32 kind = lbu(ctx, gpu_kind);
    sh(ctx, vram_width_limit, lhu(ctx, width_by_kind + 4 * kind));
    sh(ctx, vram_height_limit, lhu(ctx, height_by_kind + 4 * kind));
    charge(ctx, 16);
    fill_bytes(ctx, current_draw_env, 0xff, 92, CHOSEN_CALL(gpu_fill_bytes, 0x800880a4));
    fill_bytes(ctx, current_display_env, 0xff, 20, CHOSEN_CALL(gpu_fill_bytes, 0x800880b8));
    set(ctx, v0, lbu(ctx, gpu_kind));
    charge(ctx, 3);
    entry_leave(ctx, gpu_reset_frame);
}

FRAME_CHOSEN(gpu_set_trace_level, 24, ra, 20, s0, 16);

// a0 = level (low byte kept). Prints the new level, the GPU kind and the
// display-mode extra whenever the new level is not 0. Returns the old level.
void gpu_set_trace_level(CpuContext* ctx) {
    prologue(ctx, gpu_set_trace_level_frame);
    set(ctx, s0, lbu(ctx, trace_level));
    sb(ctx, trace_level, ctx->r[a0]);
    charge(ctx, 8);
    if ((ctx->r[a0] & 0xff) != 0) {
        set(ctx, a0, text_trace_level);
        set(ctx, a1, lbu(ctx, trace_level));
        set(ctx, a2, lbu(ctx, gpu_kind));
        set(ctx, a3, lbu(ctx, display_mode_extra));
        u32 fn = lw(ctx, trace_print);
        charge(ctx, 9);
        call_reg(ctx, fn, CHOSEN(0x80088134));
    }
    move(ctx, v0, s0);
    epilogue(ctx, gpu_set_trace_level_frame);
    charge(ctx, 5);
}

FRAME_CHOSEN(gpu_set_queue_mode, 32, ra, 24, s1, 20, s0, 16);

// a0 = queue mode. A change empties the queue through driver slot 13,
// stores the low byte and removes channel 2's completion callback. Returns
// the previous mode byte.
void gpu_set_queue_mode(CpuContext* ctx) {
    prologue(ctx, gpu_set_queue_mode_frame);
    move(ctx, s0, a0);
    charge(ctx, 5);
    trace_argument(ctx, text_queue_mode, CHOSEN_REG(0x80088184));
    set(ctx, s1, lbu(ctx, queue_mode));
    charge(ctx, 4);
    if (ctx->r[s0] != ctx->r[s1]) {
        set(ctx, a0, 1);
        charge(ctx, 1);
        driver_call(ctx, slot_reset, CHOSEN_REG(0x800881b0));
        sb(ctx, queue_mode, ctx->r[s0]);
        set(ctx, a0, 2);
        set(ctx, a1, 0);
        charge(ctx, 4);
        CALL(dma_callback_set, CHOSEN(0x800881c8));
    }
    move(ctx, v0, s1);
    epilogue(ctx, gpu_set_queue_mode_frame);
    charge(ctx, 6);
}

// Returns the trace level; no trace.
void gpu_get_trace_level(CpuContext* ctx) {
    set(ctx, v0, lbu(ctx, trace_level));
    charge(ctx, 4);
}

FRAME_CHOSEN(gpu_set_done_callback, 24, ra, 20, s0, 16);

// a0 = callback address or 0. Returns the previous one.
void gpu_set_done_callback(CpuContext* ctx) {
    entry_enter(ctx, gpu_set_done_callback_frame);
    trace_argument(ctx, text_done_callback, CHOSEN_REG(0x80088238));
    set(ctx, v0, lw(ctx, done_callback));
    sw(ctx, done_callback, ctx->r[s0]);
    charge(ctx, 4);
    entry_leave(ctx, gpu_set_done_callback_frame);
}

FRAME_CHOSEN(gpu_display_enable, 24, ra, 20, s0, 16);

// a0 = 0 turns the display off (and makes the next display environment put
// send everything), anything else turns it on, through driver slot 4.
// Returns what the slot returns.
void gpu_display_enable(CpuContext* ctx) {
    entry_enter(ctx, gpu_display_enable_frame);
    trace_argument(ctx, text_display_enable, CHOSEN_REG(0x80088298));
    charge(ctx, 2);
    if (ctx->r[s0] == 0) {
        fill_bytes(ctx, current_display_env, 0xff, 20, CHOSEN_CALL(gpu_fill_bytes, 0x800882b8));
        set(ctx, a0, 0x03000001);
        charge(ctx, 3);
    } else {
        set(ctx, a0, 0x03000000);
        charge(ctx, 2);
    }
    driver_call(ctx, slot_gp1_put, CHOSEN_REG(0x800882dc));
    entry_leave(ctx, gpu_display_enable_frame);
}

FRAME_CHOSEN(gpu_lib_op15, 24, ra, 20, s0, 16);

// a0 = synchronisation mode, passed to driver slot 15: 0 waits until the
// queue has drained and the GPU is idle, other modes report the work left.
void gpu_lib_op15(CpuContext* ctx) {
    entry_enter(ctx, gpu_lib_op15_frame);
    trace_argument(ctx, text_sync, CHOSEN_REG(0x80088330));
    move(ctx, a0, s0);
    charge(ctx, 1);
    driver_call(ctx, slot_sync, CHOSEN_REG(0x80088344));
    entry_leave(ctx, gpu_lib_op15_frame);
}
