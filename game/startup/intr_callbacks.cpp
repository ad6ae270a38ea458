#include "game/startup/intr_callbacks.h"

#include "game/startup/intr_words.h"

using namespace kit;

namespace {

// The wrappers' one shape: a 24-byte frame with ra, the operation in `slot` of
// the table called with the caller's a0-a3, its v0 returned.
void run_operation(CpuContext* ctx, u32 slot, u32 ret) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 16);
    set(ctx, v0, lw(ctx, lw(ctx, intr::ops_ptr) + 4 * slot));
    charge(ctx, 7);
    call_reg(ctx, ctx->r[v0], ret);
    restore(ctx, ra, 16);
    frame_free(ctx, 24);
    charge(ctx, 4);
}

}  // namespace

void intr_callbacks_init(CpuContext* ctx) { run_operation(ctx, intr::op_init, 0x8008657c); }
void intr_handler_set(CpuContext* ctx) { run_operation(ctx, intr::op_handler, 0x800865ac); }
void dma_callback_set(CpuContext* ctx) { run_operation(ctx, intr::op_dma_callback, 0x800865dc); }

// a0 = function: installed as vertical-blank callback 4.
void vsync_callback_set(CpuContext* ctx) {
    move(ctx, a1, a0);
    set(ctx, a0, 4);
    charge(ctx, 2);
    run_operation(ctx, intr::op_vsync_callback, 0x80086610);
}

void vsync_callback_slot_set(CpuContext* ctx) { run_operation(ctx, intr::op_vsync_callback, 0x80086640); }
void intr_callbacks_stop(CpuContext* ctx) { run_operation(ctx, intr::op_stop, 0x80086670); }
void intr_callbacks_restart(CpuContext* ctx) { run_operation(ctx, intr::op_restart, 0x800866a0); }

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
