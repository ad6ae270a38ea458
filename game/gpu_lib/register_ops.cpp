#include "game/gpu_lib/register_ops.h"

#include "game/gpu_lib/lib_calls.h"
#include "game/gpu_lib/timeout.h"

using namespace kit;
using namespace gpulib;

// a0 = first packet of a linked list: starts channel 2 in linked-list mode
// and returns while the transfer runs.
void gpu_list_dma_start(CpuContext* ctx) {
    port_write(ctx, gp1_port, 0x04000002);
    port_write(ctx, dma2_madr, ctx->r[a0]);
    port_write(ctx, dma2_bcr, 0);
    port_write(ctx, dma2_chcr, 0x01000401);
    charge(ctx, 18);
}

FRAME_CHOSEN(gpu_ot_clear_dma, 24, ra, 20, s0, 16);

// a0 = table, a1 = entry count: channel 6 links every entry to the one below
// it, from the last entry down, and ends the first with 0x00ffffff. Returns
// the count, or -1 when the channel stays busy until the time-out.
void gpu_ot_clear_dma(CpuContext* ctx) {
    prologue(ctx, gpu_ot_clear_dma_frame);
    move(ctx, s0, a1);
    u32 dpcr = lw(ctx, dma_dpcr);
    sw(ctx, dpcr, lw(ctx, dpcr) | 0x08000000);
    port_write(ctx, dma6_chcr, 0);
    port_write(ctx, dma6_madr, ctx->r[a0] + (ctx->r[a1] - 1) * 4);
    port_write(ctx, dma6_bcr, ctx->r[a1]);
    port_write(ctx, dma6_chcr, 0x11000002);
    charge(ctx, 26);
    CALL(gpu_timeout_start, CHOSEN(0x8008991c));
    for (;;) {
        charge(ctx, 5);
        if (!(port_read(ctx, dma6_chcr) & chcr_busy)) {
            move(ctx, v0, s0);
            break;
        }
        CALL(gpu_timeout_check, CHOSEN(0x8008993c));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            set(ctx, v0, 0xffffffffu);
            break;
        }
        loop_edge(ctx);
    }
    epilogue(ctx, gpu_ot_clear_dma_frame);
    charge(ctx, 5);
}

// a0 = first word, a1 = count: sends the words to GP0 by CPU writes after
// switching the DMA direction off. Returns 0.
void gpu_gp0_words_put(CpuContext* ctx) {
    port_write(ctx, gp1_port, 0x04000000);
    u32 port = lw(ctx, gp0_port);
    charge(ctx, 8);
    while (s32(ctx->r[a1]) > 0) {
        sw(ctx, port, lw(ctx, ctx->r[a0]));
        set(ctx, a0, ctx->r[a0] + 4);
        set(ctx, a1, ctx->r[a1] - 1);
        charge(ctx, 6);
        if (s32(ctx->r[a1]) <= 0) break;
        loop_edge(ctx);
    }
    set(ctx, v0, 0);
    charge(ctx, 3);
}

// a0 = GP1 word: sends it and keeps its low byte under its command number.
// Returns the command number.
void gpu_gp1_put(CpuContext* ctx) {
    port_write(ctx, gp1_port, ctx->r[a0]);
    set(ctx, v0, ctx->r[a0] >> 24);
    sb(ctx, gp1_param_table + ctx->r[v0], ctx->r[a0]);
    charge(ctx, 9);
}

// a0 = GP1 command number: the low byte last sent with it.
void gpu_gp1_param_get(CpuContext* ctx) {
    set(ctx, v0, lbu(ctx, gp1_param_table + ctx->r[a0]));
    charge(ctx, 5);
}

// a0 = information index: asks the GPU and returns the low 24 bits of its answer.
void gpu_info_read(CpuContext* ctx) {
    port_write(ctx, gp1_port, 0x10000000 | ctx->r[a0]);
    set(ctx, v0, port_read(ctx, gp0_port) & 0x00ffffff);
    charge(ctx, 12);
}
