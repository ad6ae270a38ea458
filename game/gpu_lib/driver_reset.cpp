#include "game/gpu_lib/driver_reset.h"

#include "game/gpu_lib/lib_calls.h"
#include "game/startup/intr_callbacks.h"

using namespace kit;
using namespace gpulib;

namespace {

// Stops DMA channel 2 (linked-list mode, from memory) and enables it in DPCR.
void channel2_stop_and_enable(CpuContext* ctx) {
    port_write(ctx, dma2_chcr, 0x00000401);
    u32 dpcr = lw(ctx, dma_dpcr);
    sw(ctx, dpcr, lw(ctx, dpcr) | 0x800);
    charge(ctx, 9);
}

}  // namespace

FRAME_CHOSEN(gpu_driver_reset, 24, ra, 20, s0, 16);

// a0 = level. Empties the ring with every interrupt masked; levels 1 and 3
// reset the GPU's command buffer, 0 and 5 the whole GPU and the driver's
// work areas. Returns the GPU kind for level & 7 = 0, else 0.
void gpu_driver_reset(CpuContext* ctx) {
    prologue(ctx, gpu_driver_reset_frame);
    move(ctx, s0, a0);
    set(ctx, a0, 0);
    charge(ctx, 6);
    CALL(intr_mask_set, CHOSEN(0x8008a69c));
    sw(ctx, mask_saved_reset, ctx->r[v0]);
    sw(ctx, queue_tail, 0);
    sw(ctx, queue_head, 0);
    u32 level = ctx->r[s0] & 7;
    charge(ctx, 6);
    if (level == 1 || level == 3) {
        charge(ctx, 4);
        channel2_stop_and_enable(ctx);
        port_write(ctx, gp1_port, 0x02000000);
        port_write(ctx, gp1_port, 0x01000000);
        charge(ctx, 6);
    } else if (level == 0 || level == 5) {
        charge(ctx, 6);
        channel2_stop_and_enable(ctx);
        port_write(ctx, gp1_port, 0x00000000);
        set(ctx, a0, gp1_param_table);
        set(ctx, a1, 0);
        set(ctx, a2, 256);
        charge(ctx, 6);
        CALL(gpu_fill_bytes, CHOSEN(0x8008a744));
        set(ctx, a0, gpu_queue_ring);
        set(ctx, a1, 0);
        set(ctx, a2, queue_entries * entry_bytes);
        charge(ctx, 4);
        CALL(gpu_fill_bytes, CHOSEN(0x8008a754));
    } else {
        charge(ctx, 6);
    }
    set(ctx, a0, lw(ctx, mask_saved_reset));
    charge(ctx, 3);
    CALL(intr_mask_set, CHOSEN(0x8008a768));
    set(ctx, v0, 0);
    charge(ctx, 3);
    if ((ctx->r[s0] & 7) == 0) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(gpu_type_detect, CHOSEN(0x8008a7b4));
    }
    epilogue(ctx, gpu_driver_reset_frame);
    charge(ctx, 4);
}

// a0 = the reset level (bit 3 read). Asks the GPU for its version: 2 makes
// kind 1, or kind 2 after GP1 09h when bit 3 is set; any other answer is an
// older GPU (kind 0), which gets a drawing-mode word with bit 12 set.
void gpu_type_detect(CpuContext* ctx) {
    port_write(ctx, gp1_port, 0x10000007);
    u32 version = port_read(ctx, gp0_port) & 0x00ffffff;
    charge(ctx, 10);
    if (version == 2) {
        charge(ctx, 3);
        if (ctx->r[a0] & 8) {
            port_write(ctx, gp1_port, 0x09000001);
            set(ctx, v0, 2);
            charge(ctx, 6);
        } else {
            set(ctx, v0, 1);
            charge(ctx, 3);
        }
        return;
    }
    u32 status = port_read(ctx, gp1_port);
    port_write(ctx, gp0_port, 0xe1001000 | (status & 0x2fff));
    port_read(ctx, gp0_port);
    set(ctx, v0, 0);
    charge(ctx, 16);
}

// a0 = destination, a1 = byte value, a2 = count: stores the low byte of a1
// count times, one byte at a time in ascending order.
void gpu_fill_bytes(CpuContext* ctx) {
    charge(ctx, 2);
    if (ctx->r[a2] == 0) {
        charge(ctx, 2);
        return;
    }
    for (;;) {
        sb(ctx, ctx->r[a0], ctx->r[a1]);
        set(ctx, a2, ctx->r[a2] - 1);
        set(ctx, a0, ctx->r[a0] + 1);
        charge(ctx, 5);
        if (ctx->r[a2] == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}
