#include "game/spu_lib1/spu_lib_words.h"
#include "game/spu_lib1/spu_transfer.h"

using namespace kit;
using namespace spulib;

// a0 = RAM address, a1 = byte count, from spu_transfer_addr: through the data
// port when spu_transfer_mode is not 0, else by DMA (address, prepare, start;
// the steps' results are not looked at). Returns a1.
FRAME_CHOSEN(spu_ram_write, 32, ra, 24, s1, 20, s0, 16);

void spu_ram_write(CpuContext* ctx) {
    prologue(ctx, spu_ram_write_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, v0, lw(ctx, spu_transfer_mode));
    charge(ctx, 9);
    if (ctx->r[v0] != 0) {
        CALL(spu_dataport_write, CHOSEN(0x80094f6c));
    } else {
        set(ctx, a0, 2);
        set(ctx, a1, sll(lhu(ctx, spu_transfer_addr), lw(ctx, spu_addr_shift)));
        charge(ctx, 7);
        CALL(spu_dma_control, CHOSEN(0x80094f8c));
        set(ctx, a0, 1);
        charge(ctx, 2);
        CALL(spu_dma_control, CHOSEN(0x80094f94));
        set(ctx, a0, 3);
        move(ctx, a1, s0);
        move(ctx, a2, s1);
        charge(ctx, 4);
        CALL(spu_dma_control, CHOSEN(0x80094fa4));
    }
    move(ctx, v0, s1);
    epilogue(ctx, spu_ram_write_frame);
    charge(ctx, 6);
}

// a0 = RAM address of the destination, a1 = byte count: by DMA whatever the
// transfer mode. Returns a1.
FRAME_CHOSEN(spu_ram_read, 32, ra, 24, s1, 20, s0, 16);

void spu_ram_read(CpuContext* ctx) {
    prologue(ctx, spu_ram_read_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, a0, 2);
    set(ctx, a1, sll(lhu(ctx, spu_transfer_addr), lw(ctx, spu_addr_shift)));
    charge(ctx, 12);
    CALL(spu_dma_control, CHOSEN(0x80094fec));
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(spu_dma_control, CHOSEN(0x80094ff4));
    set(ctx, a0, 3);
    move(ctx, a1, s0);
    move(ctx, a2, s1);
    charge(ctx, 4);
    CALL(spu_dma_control, CHOSEN(0x80095004));
    move(ctx, v0, s1);
    epilogue(ctx, spu_ram_read_frame);
    charge(ctx, 6);
}
