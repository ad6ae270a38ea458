#include "game/gpu_lib/transfers.h"

#include "game/gpu_lib/lib_calls.h"
#include "game/gpu_lib/register_ops.h"
#include "game/gpu_lib/timeout.h"

using namespace kit;
using namespace gpulib;

namespace {

// Clamps the rectangle's size halfword at `at` to 0 .. limit - 1 and stores
// it back.
void size_clamp(CpuContext* ctx, u32 at, u32 limit_word) {
    s32 v = s32(lh(ctx, at));
    s32 limit = s32(lh(ctx, limit_word));
    if (v < 0) v = 0;
    else if (limit - 1 < v) v = limit - 1;
    sh(ctx, at, u32(v));
    charge(ctx, 10);
}

void rect_clamp(CpuContext* ctx, u32 rect) {
    size_clamp(ctx, rect + 4, vram_width_limit);
    size_clamp(ctx, rect + 6, vram_height_limit);
}

// A drawing-mode word that keeps GPUSTAT's bits 0-10 and allows drawing
// into the displayed area when the colour word's bit 31 is set.
u32 fill_mode_word(CpuContext* ctx, u32 colour) {
    return 0xe1000000 | ((colour >> 21) & 0x400) | (port_read(ctx, gp1_port) & 0x7ff);
}

// Busy-waits for a GPUSTAT bit through the time-out; false when it expired.
bool status_wait(CpuContext* ctx, u32 bit, u32 ret) {
    for (;;) {
        charge(ctx, 6);
        if (port_read(ctx, gp1_port) & bit) return true;
        CALL(gpu_timeout_check, ret);
        charge(ctx, 2);
        if (ctx->r[v0] != 0) return false;
        loop_edge(ctx);
    }
}

// What tells the two transfers apart.
struct TransferKind {
    u32 command;      // GP0 copy command
    bool download;    // pixels come from GPUREAD
    u32 direction;    // GP1 DMA direction word for the blocks
    u32 chcr;         // channel 2 control for the blocks
    u32 start_ret;    // return addresses: time-out start, ready wait, send wait
    u32 ready_ret;
    u32 send_ret;
};

// a0 = rectangle, a1 = RAM address. Frame: s0 rectangle, s1 RAM address,
// s2 words sent by CPU, s3 whole 16-word blocks.
void transfer(CpuContext* ctx, const Frame& frame, const TransferKind& k) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 8);
    CALL(gpu_timeout_start, k.start_ret);
    rect_clamp(ctx, ctx->r[s0]);
    mult(ctx, lh(ctx, ctx->r[s0] + 4), lh(ctx, ctx->r[s0] + 6));
    u32 pixels = ctx->lo;
    s32 words = (s32(pixels) + 1) / 2;
    set(ctx, s3, u32((s32(pixels) + 1) / 32));
    set(ctx, s2, u32(words) - 16 * ctx->r[s3]);
    charge(ctx, 20);
    if (words <= 0 || !status_wait(ctx, status_ready, k.ready_ret)) {
        set(ctx, v0, 0xffffffffu);
    } else {
        port_write(ctx, gp1_port, 0x04000000);
        port_write(ctx, gp0_port, 0x01000000);
        port_write(ctx, gp0_port, k.command);
        port_write(ctx, gp0_port, lw(ctx, ctx->r[s0]));
        port_write(ctx, gp0_port, lw(ctx, ctx->r[s0] + 4));
        charge(ctx, 24);
        if (k.download && !status_wait(ctx, status_send_ready, k.send_ret)) {
            set(ctx, v0, 0xffffffffu);
        } else {
            u32 port = lw(ctx, gp0_port);
            charge(ctx, 3);
            while (ctx->r[s2] != 0) {
                if (k.download) sw(ctx, ctx->r[s1], lw(ctx, port));
                else sw(ctx, port, lw(ctx, ctx->r[s1]));
                set(ctx, s1, ctx->r[s1] + 4);
                set(ctx, s2, ctx->r[s2] - 1);
                charge(ctx, 6);
                if (ctx->r[s2] == 0) break;
                loop_edge(ctx);
            }
            charge(ctx, 2);
            if (ctx->r[s3] != 0) {
                port_write(ctx, gp1_port, k.direction);
                port_write(ctx, dma2_madr, ctx->r[s1]);
                port_write(ctx, dma2_bcr, (ctx->r[s3] << 16) | 16);
                port_write(ctx, dma2_chcr, k.chcr);
                charge(ctx, 16);
            }
            set(ctx, v0, 0);
            charge(ctx, 1);
        }
    }
    epilogue(ctx, frame);
    charge(ctx, 7);
}

}  // namespace

FRAME_CHOSEN(gpu_drv_fill, 24, ra, 20, s0, 16);

// a0 = rectangle, a1 = colour word (bit 31: drawing into the displayed area
// allowed). Clamps the size and stores it back, then sends a GP0 fill when x
// and w are multiples of 64, else a one-colour rectangle with the drawing
// area opened and restored around it. Returns 0 while the list runs.
void gpu_drv_fill(CpuContext* ctx) {
    prologue(ctx, gpu_drv_fill_frame);
    move(ctx, s0, a1);
    charge(ctx, 4);
    u32 rect = ctx->r[a0];
    rect_clamp(ctx, rect);
    u32 colour = ctx->r[s0] & 0x00ffffff;
    charge(ctx, 8);
    if ((lhu(ctx, rect) & 0x3f) == 0 && (lhu(ctx, rect + 4) & 0x3f) == 0) {
        sw(ctx, fill_packet + 0, 0x05ffffff);
        sw(ctx, fill_packet + 4, 0xe6000000);
        sw(ctx, fill_packet + 8, fill_mode_word(ctx, ctx->r[s0]));
        sw(ctx, fill_packet + 12, 0x02000000 | colour);
        sw(ctx, fill_packet + 16, lw(ctx, rect));
        sw(ctx, fill_packet + 20, lw(ctx, rect + 4));
        charge(ctx, 24);
    } else {
        sw(ctx, fill_packet + 0, 0x08102a30);
        sw(ctx, fill_packet + 4, 0xe3000000);
        sw(ctx, fill_packet + 8, 0xe4ffffff);
        sw(ctx, fill_packet + 12, 0xe5000000);
        sw(ctx, fill_packet + 16, 0xe6000000);
        sw(ctx, fill_packet + 20, fill_mode_word(ctx, ctx->r[s0]));
        sw(ctx, fill_packet + 24, 0x60000000 | colour);
        sw(ctx, fill_packet + 28, lw(ctx, rect));
        sw(ctx, fill_packet + 32, lw(ctx, rect + 4));
        sw(ctx, fill_restore_packet, 0x03ffffff);
        set(ctx, a0, 3);
        charge(ctx, 40);
        CALL(gpu_info_read, CHOSEN(0x80089b2c));
        sw(ctx, fill_restore_packet + 4, 0xe3000000 | ctx->r[v0]);
        set(ctx, a0, 4);
        charge(ctx, 4);
        CALL(gpu_info_read, CHOSEN(0x80089b40));
        sw(ctx, fill_restore_packet + 8, 0xe4000000 | ctx->r[v0]);
        set(ctx, a0, 5);
        charge(ctx, 4);
        CALL(gpu_info_read, CHOSEN(0x80089b54));
        sw(ctx, fill_restore_packet + 12, 0xe5000000 | ctx->r[v0]);
        charge(ctx, 3);
    }
    set(ctx, a0, fill_packet);
    charge(ctx, 2);
    CALL(gpu_list_dma_start, CHOSEN(0x80089b74));
    set(ctx, v0, 0);
    epilogue(ctx, gpu_drv_fill_frame);
    charge(ctx, 5);
}

FRAME_CHOSEN(gpu_drv_upload, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

// a0 = rectangle, a1 = source pixels in RAM. Returns 0 when started, -1 for
// an empty rectangle or on a time-out.
void gpu_drv_upload(CpuContext* ctx) {
    transfer(ctx, gpu_drv_upload_frame,
             {0xa0000000, false, 0x04000002, 0x01000201, CHOSEN_CALL(gpu_timeout_start, 0x80089bc4),
              CHOSEN_CALL(gpu_timeout_check, 0x80089c84), 0});
}

FRAME_CHOSEN(gpu_drv_download, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

// a0 = rectangle, a1 = destination in RAM. Returns 0 when started, -1 for an
// empty rectangle or on a time-out.
void gpu_drv_download(CpuContext* ctx) {
    transfer(ctx, gpu_drv_download_frame,
             {0xc0000000, true, 0x04000003, 0x01000200, CHOSEN_CALL(gpu_timeout_start, 0x80089e00),
              CHOSEN_CALL(gpu_timeout_check, 0x80089ec0), CHOSEN_CALL(gpu_timeout_check, 0x80089f4c)});
}
