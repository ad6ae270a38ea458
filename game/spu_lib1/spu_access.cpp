#include "game/spu_lib1/spu_access.h"

#include "game/spu_lib1/spu_reg_access.h"
#include "game/startup/intr_callbacks.h"

using namespace kit;
using namespace spulib;

// a0 = register index (offset / 2), a1 = value, a2 = shift flag: with the flag
// the value is shifted right by spu_addr_shift first. Writes the low 16 bits.
void spu_reg_set(CpuContext* ctx) {
    set(ctx, t0, ctx->r[a0] << 1);
    charge(ctx, 3);
    if (ctx->r[a2] != 0) {
        set(ctx, a1, srl(ctx->r[a1], lw(ctx, spu_addr_shift)));
        charge(ctx, 3);
    }
    reg_write(ctx, ctx->r[t0], ctx->r[a1]);
    charge(ctx, 5);
}

// Two words of its own frame, a counter from 0 and a product from 13, each
// read and written in memory on every one of the 60 passes.
FRAME_CHOSEN(spu_delay, 8);

void spu_delay(CpuContext* ctx) {
    prologue(ctx, spu_delay_frame);
    u32 counter = ctx->r[sp];
    u32 product = ctx->r[sp] + 4;
    sw(ctx, counter, 0);
    set(ctx, v0, 13);
    sw(ctx, product, ctx->r[v0]);
    charge(ctx, 6);
    for (;;) {
        set(ctx, v0, lw(ctx, counter));
        charge(ctx, 4);
        if (!slt(ctx->r[v0], 60)) break;
        mult(ctx, lw(ctx, product), 13);
        set(ctx, v0, ctx->lo);
        sw(ctx, product, ctx->r[v0]);
        set(ctx, v0, lw(ctx, counter) + 1);
        sw(ctx, counter, ctx->r[v0]);
        charge(ctx, 8);
        loop_edge(ctx);
    }
    epilogue(ctx, spu_delay_frame);
    charge(ctx, 2);
}

// a0 = the routine for channel 4, 0 to remove it; returns the previous one.
FRAME_CHOSEN(spu_dma_callback_set, 24, ra, 16);

void spu_dma_callback_set(CpuContext* ctx) {
    prologue(ctx, spu_dma_callback_set_frame);
    move(ctx, a1, a0);
    set(ctx, a0, 4);
    charge(ctx, 5);
    CALL(dma_callback_set, CHOSEN(0x80095280));
    epilogue(ctx, spu_dma_callback_set_frame);
    charge(ctx, 3);
}
