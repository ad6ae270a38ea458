#include "game/startup/vsync_irq.h"

#include "game/startup/intr_callbacks.h"
#include "game/startup/intr_ops.h"
#include "game/startup/intr_words.h"

using namespace kit;

FRAME_CHOSEN(vsync_irq_start, 24, ra, 16);

// Clears the count and the callbacks and takes interrupt 0. Returns the
// address of the callback setter, for slot 5 of the operation table.
void vsync_irq_start(CpuContext* ctx) {
    prologue(ctx, vsync_irq_start_frame);
    set(ctx, v0, 263);
    sw(ctx, lw(ctx, intr::vsync_timing_ptr), ctx->r[v0]);
    sw(ctx, intr::vsync_count, 0);
    set(ctx, a0, intr::vsync_callbacks);
    set(ctx, a1, 8);
    charge(ctx, 11);
    kit::call(ctx, words_clear_alias_0x80086d5c, words_clear, 0x80086c9c);
    set(ctx, a0, 0);
    set(ctx, a1, vsync_irq_handler_addr);
    charge(ctx, 4);
    CALL(intr_handler_set, 0x80086cac);
    set(ctx, v0, vsync_op_callback_set_addr);
    epilogue(ctx, vsync_irq_start_frame);
    charge(ctx, 6);
}

FRAME_CHOSEN(vsync_irq_handler, 24, ra, 20, s0, 16);

// Interrupt 0: the count goes up first, then callbacks 0-7 run in order.
void vsync_irq_handler(CpuContext* ctx) {
    prologue(ctx, vsync_irq_handler_frame);
    sw(ctx, intr::vsync_count, lw(ctx, intr::vsync_count) + 1);
    set(ctx, s0, 0);
    charge(ctx, 9);
    for (;;) {
        set(ctx, v0, lw(ctx, intr::vsync_callbacks + 4 * ctx->r[s0]));
        charge(ctx, 5);
        if (ctx->r[v0] != 0) call_reg(ctx, ctx->r[v0], 0x80086d0c);
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 3);
        if (ctx->r[s0] >= 8) break;
        loop_edge(ctx);
    }
    epilogue(ctx, vsync_irq_handler_frame);
    charge(ctx, 5);
}

// a0 = index (not checked), a1 = function or 0. Returns the previous callback;
// stores only when the function differs.
void vsync_op_callback_set(CpuContext* ctx) {
    u32 slot = intr::vsync_callbacks + 4 * ctx->r[a0];
    set(ctx, v0, lw(ctx, slot));
    charge(ctx, 7);
    if (ctx->r[a1] != ctx->r[v0]) {
        sw(ctx, slot, ctx->r[a1]);
        charge(ctx, 1);
    }
    charge(ctx, 2);
}
