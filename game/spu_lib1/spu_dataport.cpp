#include "game/spu_lib1/spu_access.h"
#include "game/spu_lib1/spu_reg_access.h"
#include "game/spu_lib1/spu_transfer.h"
#include "game/startup/bios_stubs.h"

using namespace kit;
using namespace spulib;

// a0 = RAM address of the data (halfword-aligned), a1 = byte count. Writes
// from spu_transfer_addr in chunks of 64 bytes, halfword by halfword, each
// chunk followed by the data-port transfer mode, a delay, the wait for the
// busy bit and two delays; an odd count writes its last halfword whole. The
// transfer is over when the routine returns.
FRAME_CHOSEN(spu_dataport_write, 40, ra, 32, s3, 28, s2, 24, s1, 20, s0, 16);

void spu_dataport_write(CpuContext* ctx) {
    prologue(ctx, spu_dataport_write_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, s2, reg_read(ctx, reg::status) & reg::status_low_bits);
    reg_write(ctx, reg::transfer_addr, lhu(ctx, spu_transfer_addr));
    charge(ctx, 16);
    CALL(spu_delay, CHOSEN(0x800949d0));
    charge(ctx, 2);
    while (ctx->r[s1] != 0) {
        set(ctx, s3, ctx->r[s1] < 65 ? ctx->r[s1] : 64);
        set(ctx, v1, 0);
        charge(ctx, 5);
        for (;;) {
            charge(ctx, 2);
            if (ctx->r[v1] >= ctx->r[s3]) break;
            reg_write(ctx, reg::data_port, lhu(ctx, ctx->r[s0]));
            set(ctx, s0, ctx->r[s0] + 2);
            set(ctx, v1, ctx->r[v1] + 2);
            charge(ctx, 6);
            loop_edge(ctx);
        }
        set(ctx, v0, (reg_read(ctx, reg::control) & reg::transfer_mode_clear) | reg::transfer_mode_port);
        reg_write(ctx, reg::control, ctx->r[v0]);
        charge(ctx, 8);
        CALL(spu_delay, CHOSEN(0x80094a40));
        u32 status = reg_read(ctx, reg::status);
        charge(ctx, 3);
        if (!reg_wait(ctx, reg::status, reg::status_busy, 0, status)) {
            set(ctx, a0, text_wait_gave_up);
            set(ctx, a1, text_port_chunk_wait);
            charge(ctx, 4);
            CALL(bios_printf, CHOSEN(0x80094a78));
        }
        set(ctx, s1, ctx->r[s1] - ctx->r[s3]);
        charge(ctx, 2);
        CALL(spu_delay, CHOSEN(0x80094a90));
        CALL(spu_delay, CHOSEN(0x80094a98));
        charge(ctx, 2);
        loop_edge(ctx);
    }
    reg_write(ctx, reg::control, reg_read(ctx, reg::control) & reg::transfer_mode_clear);
    u32 status = reg_read(ctx, reg::status);
    charge(ctx, 10);
    if (!reg_wait(ctx, reg::status, reg::status_low_bits, ctx->r[s2], status)) {
        set(ctx, a0, text_wait_gave_up);
        set(ctx, a1, text_port_end_wait);
        charge(ctx, 4);
        CALL(bios_printf, CHOSEN(0x80094b1c));
    } else {
        set(ctx, v0, status);
    }
    epilogue(ctx, spu_dataport_write_frame);
    charge(ctx, 7);
}
