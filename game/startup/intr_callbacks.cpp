#include "game/startup/intr_callbacks.h"

#include "game/startup/intr_words.h"

using namespace kit;

namespace {

// The wrappers' one shape: a 24-byte frame with ra, the operation in `slot` of
// the table called with the caller's a0-a3, its v0 returned.
void run_operation(CpuContext* ctx, const Frame& frame, u32 slot, u32 ret) {
    prologue(ctx, frame);
    set(ctx, v0, lw(ctx, lw(ctx, intr::ops_ptr) + 4 * slot));
    charge(ctx, 7);
    call_reg(ctx, ctx->r[v0], ret);
    epilogue(ctx, frame);
    charge(ctx, 4);
}

}  // namespace

FRAME_CHOSEN(intr_callbacks_init, 24, ra, 16);
FRAME_CHOSEN(intr_handler_set, 24, ra, 16);
FRAME_CHOSEN(dma_callback_set, 24, ra, 16);
FRAME_CHOSEN(vsync_callback_set, 24, ra, 16);
FRAME_CHOSEN(vsync_callback_slot_set, 24, ra, 16);
FRAME_CHOSEN(intr_callbacks_stop, 24, ra, 16);
FRAME_CHOSEN(intr_callbacks_restart, 24, ra, 16);

void intr_callbacks_init(CpuContext* ctx) {
    run_operation(ctx, intr_callbacks_init_frame, intr::op_init, NAMED_REG(0x8008657c));
}
void intr_handler_set(CpuContext* ctx) { run_operation(ctx, intr_handler_set_frame, intr::op_handler, NAMED_REG(0x800865ac)); }
void dma_callback_set(CpuContext* ctx) {
    run_operation(ctx, dma_callback_set_frame, intr::op_dma_callback, NAMED_REG(0x800865dc));
}

// a0 = function: installed as vertical-blank callback 4.
void vsync_callback_set(CpuContext* ctx) {
    move(ctx, a1, a0);
    set(ctx, a0, 4);
    charge(ctx, 2);
    run_operation(ctx, vsync_callback_set_frame, intr::op_vsync_callback, NAMED_REG(0x80086610));
}

void vsync_callback_slot_set(CpuContext* ctx) {
    run_operation(ctx, vsync_callback_slot_set_frame, intr::op_vsync_callback, NAMED_REG(0x80086640));
}
void intr_callbacks_stop(CpuContext* ctx) { run_operation(ctx, intr_callbacks_stop_frame, intr::op_stop, NAMED_REG(0x80086670)); }
void intr_callbacks_restart(CpuContext* ctx) {
    run_operation(ctx, intr_callbacks_restart_frame, intr::op_restart, NAMED_REG(0x800866a0));
}

// 1 while the dispatcher runs.
void intr_state_get(CpuContext* ctx) {
    set(ctx, v0, lhu(ctx, intr::in_dispatch));
    charge(ctx, 4);
}

void intr_mask_get(CpuContext* ctx) {
    set(ctx, v0, lhu(ctx, lw(ctx, intr::mask_ptr)));
    charge(ctx, 6);
}

// a0 = new mask; returns the previous one.
void intr_mask_set(CpuContext* ctx) {
    u32 reg = lw(ctx, intr::mask_ptr);
    set(ctx, v0, lhu(ctx, reg));
    sh(ctx, reg, ctx->r[a0]);
    charge(ctx, 6);
}
