#include "game/gpu_lib/timeout.h"

#include "game/gpu_lib/lib_calls.h"
#include "game/startup/intr_callbacks.h"
#include "game/startup/vsync_wait.h"

using namespace kit;
using namespace gpulib;

namespace {
constexpr u32 poll_limit = 0xF0001;
constexpr u32 vblank_limit = 240;
}  // namespace

FRAME_CHOSEN(gpu_timeout_start, 24, ra, 16);
FRAME_CHOSEN(gpu_timeout_check, 32, ra, 24);

// Deadline = the vertical-blank count now + 240; the check count restarts.
void gpu_timeout_start(CpuContext* ctx) {
    prologue(ctx, gpu_timeout_start_frame);
    set(ctx, a0, 0xffffffffu);
    charge(ctx, 4);
    CALL(vsync_wait, CHOSEN(0x8008a91c));
    set(ctx, v0, ctx->r[v0] + vblank_limit);
    sw(ctx, timeout_deadline, ctx->r[v0]);
    sw(ctx, timeout_polls, 0);
    epilogue(ctx, gpu_timeout_start_frame);
    charge(ctx, 8);
}

// Returns 0 while the wait may go on. Past the deadline, or at the 983,042nd
// check, prints the queue and channel state, empties the ring, stops
// channel 2, resets the GPU's interrupt and command buffer, returns -1.
void gpu_timeout_check(CpuContext* ctx) {
    prologue(ctx, gpu_timeout_check_frame);
    set(ctx, a0, 0xffffffffu);
    charge(ctx, 4);
    CALL(vsync_wait, CHOSEN(0x8008a950));
    bool expired = slt(lw(ctx, timeout_deadline), ctx->r[v0]) != 0;
    charge(ctx, 5);
    if (!expired) {
        u32 n = lw(ctx, timeout_polls);
        sw(ctx, timeout_polls, n + 1);
        charge(ctx, 7);
        if (slt(n, poll_limit)) {
            set(ctx, v0, 0);
            epilogue(ctx, gpu_timeout_check_frame);
            charge(ctx, 4);
            return;
        }
    }
    set(ctx, a0, text_timeout);
    set(ctx, a1, queue_count(ctx));
    set(ctx, a2, port_read(ctx, gp1_port));
    set(ctx, a3, port_read(ctx, dma2_chcr));
    sw(ctx, ctx->r[sp] + 16, port_read(ctx, dma2_madr));
    charge(ctx, 19);
    bios_call(ctx, 0xA0, 0x3F, CHOSEN(0x8008a9f4));
    set(ctx, a0, 0);
    charge(ctx, 1);
    CALL(intr_mask_set, CHOSEN(0x8008aa00));
    sw(ctx, mask_saved_reset, ctx->r[v0]);
    sw(ctx, queue_tail, 0);
    sw(ctx, queue_head, 0);
    port_write(ctx, dma2_chcr, 0x00000401);
    u32 dpcr = lw(ctx, dma_dpcr);
    sw(ctx, dpcr, lw(ctx, dpcr) | 0x800);
    port_write(ctx, gp1_port, 0x02000000);
    port_write(ctx, gp1_port, 0x01000000);
    set(ctx, a0, lw(ctx, mask_saved_reset));
    charge(ctx, 22);
    CALL(intr_mask_set, CHOSEN(0x8008aa68));
    set(ctx, v0, 0xffffffffu);
    epilogue(ctx, gpu_timeout_check_frame);
    charge(ctx, 5);
}
