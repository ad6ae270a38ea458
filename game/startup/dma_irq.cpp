#include "game/startup/dma_irq.h"

#include "game/startup/bios_stubs.h"
#include "game/startup/intr_callbacks.h"
#include "game/startup/intr_ops.h"
#include "game/startup/intr_words.h"

using namespace kit;

FRAME_CHOSEN(dma_irq_start, 24, ra, 16);

// Clears the callbacks and the DMA interrupt register and takes interrupt 3.
// Returns the address of the callback setter, for slot 1 of the operation table.
void dma_irq_start(CpuContext* ctx) {
    prologue(ctx, dma_irq_start_frame);
    set(ctx, a0, intr::dma_callbacks);
    set(ctx, a1, 8);
    charge(ctx, 6);
    kit::call(ctx, words_clear_alias_0x80087004, words_clear, 0x80086da4);
    sw(ctx, lw(ctx, intr::dma_irq_ptr), 0);
    set(ctx, a0, 3);
    set(ctx, a1, dma_irq_handler_addr);
    charge(ctx, 7);
    CALL(intr_handler_set, 0x80086dc0);
    set(ctx, v0, dma_op_callback_set_addr);
    epilogue(ctx, dma_irq_start_frame);
    charge(ctx, 6);
}

FRAME_CHOSEN(dma_irq_handler, 32, ra, 28, s2, 24, s1, 20, s0, 16);

// Interrupt 3: acknowledges each flagged channel alone and runs its callback,
// until no flag is left; then reports a bus error or a master flag without a
// channel flag.
void dma_irq_handler(CpuContext* ctx) {
    prologue(ctx, dma_irq_handler_frame);
    set(ctx, s2, lw(ctx, intr::dma_irq_ptr));
    set(ctx, s0, (lw(ctx, ctx->r[s2]) >> 24) & 0x7f);
    charge(ctx, 12);
    while (ctx->r[s0] != 0) {
        set(ctx, s1, 0);
        for (;;) {
            if (ctx->r[s0] & 1) {
                // A 1 in a flag bit acknowledges that channel; the others are written 0.
                sw(ctx, ctx->r[s2], lw(ctx, ctx->r[s2]) & (0x00ffffffu | (1u << (24 + ctx->r[s1]))));
                set(ctx, v0, lw(ctx, intr::dma_callbacks + 4 * ctx->r[s1]));
                charge(ctx, 12);
                if (ctx->r[v0] != 0) call_reg(ctx, ctx->r[v0], 0x80086e80);
            }
            set(ctx, s0, ctx->r[s0] >> 1);
            set(ctx, s1, ctx->r[s1] + 1);
            charge(ctx, 6);
            if (ctx->r[s1] >= 7 || ctx->r[s0] == 0) break;
            loop_edge(ctx);
        }
        set(ctx, s0, (lw(ctx, ctx->r[s2]) >> 24) & 0x7f);
        charge(ctx, 5);
        if (ctx->r[s0] == 0) break;
        loop_edge(ctx);
    }
    set(ctx, s0, lw(ctx, ctx->r[s2]));
    charge(ctx, 7);
    if ((ctx->r[s0] & 0xff000000) == 0x80000000 || (ctx->r[s0] & 0x8000)) {
        set(ctx, a0, intr::text_dma_error);
        move(ctx, a1, s0);
        charge(ctx, 3);
        CALL(bios_printf, 0x80086f00);
        set(ctx, s1, 0);
        for (;;) {
            set(ctx, a0, intr::text_dma_channel);
            move(ctx, a1, s1);
            set(ctx, a2, lw(ctx, lw(ctx, intr::dma_chan_regs_ptr) + 16 * ctx->r[s1]));
            charge(ctx, 9);
            CALL(bios_printf, 0x80086f28);
            set(ctx, s1, ctx->r[s1] + 1);
            charge(ctx, 3);
            if (ctx->r[s1] >= 7) break;
            loop_edge(ctx);
        }
    }
    epilogue(ctx, dma_irq_handler_frame);
    charge(ctx, 6);
}

// a0 = channel c (not checked), a1 = function or 0. Returns the previous
// callback. A change also switches channel c's interrupt enable (bit 16 + c)
// and keeps the master enable (bit 23) on, writing no flag bit.
void dma_op_callback_set(CpuContext* ctx) {
    u32 slot = intr::dma_callbacks + 4 * ctx->r[a0];
    set(ctx, v0, lw(ctx, slot));
    charge(ctx, 7);
    if (ctx->r[a1] != ctx->r[v0]) {
        sw(ctx, slot, ctx->r[a1]);
        u32 reg = lw(ctx, intr::dma_irq_ptr);
        u32 value = (lw(ctx, reg) & 0x00ffffff) | 0x00800000;
        u32 bit = 1u << ((16 + ctx->r[a0]) & 31);
        value = ctx->r[a1] != 0 ? value | bit : value & ~bit;
        sw(ctx, reg, value);
        charge(ctx, 16);
    }
    charge(ctx, 2);
}
