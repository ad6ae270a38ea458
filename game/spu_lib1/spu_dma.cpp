#include "game/spu_lib1/spu_access.h"
#include "game/spu_lib1/spu_reg_access.h"
#include "game/spu_lib1/spu_transfer.h"
#include "game/startup/bios_stubs.h"

using namespace kit;
using namespace spulib;

namespace {

constexpr u32 block_bytes = 64;
constexpr u32 block_control_words = 0x10;  // 16 words a block
constexpr u32 chan_start_from_ram = 0x01000201;
constexpr u32 chan_start_to_ram = 0x01000200;

// Channel 4's memory-address, block-control and channel-control registers,
// the last write starting the channel.
void dma_start(CpuContext* ctx, u32 ram_addr, u32 blocks, u32 chan) {
    sw(ctx, lw(ctx, spu_dma_addr_reg_ptr), ram_addr);
    sw(ctx, lw(ctx, spu_dma_block_reg_ptr), (blocks << 16) | block_control_words);
    sw(ctx, lw(ctx, spu_dma_chan_reg_ptr), chan);
}

}  // namespace

// Takes its arguments as a variable list: a0-a3 go to the caller's four
// argument slots and the command's arguments are read from the slots of a1
// and a2. a0 = 2: set the transfer address (a1, a byte address; low bits
// dropped); 1: prepare a DMA write; 0: prepare a DMA read; 3: start channel 4
// in the prepared direction from RAM address a1 for a2 bytes, rounded up to
// whole 64-byte blocks. Returns 0, or -2 when a wait gave up.
FRAME_CHOSEN(spu_dma_control, 24, ra, 16);

void spu_dma_control(CpuContext* ctx) {
    const Frame& f = spu_dma_control_frame;
    prologue(ctx, f);
    store_word(ctx, a0, arg_slot(ctx, f, 0));
    store_word(ctx, a1, arg_slot(ctx, f, 1));
    store_word(ctx, a2, arg_slot(ctx, f, 2));
    store_word(ctx, a3, arg_slot(ctx, f, 3));
    u32 command = ctx->r[a0];
    charge(ctx, 8);
    if (command == 2) {
        set(ctx, v0, srl(lw(ctx, arg_slot(ctx, f, 1)), lw(ctx, spu_addr_shift)));
        sh(ctx, spu_transfer_addr, ctx->r[v0]);
        reg_write(ctx, reg::transfer_addr, lhu(ctx, spu_transfer_addr));
        set(ctx, v0, 0);
        charge(ctx, 10);
    } else if (command == 1 || command == 0) {
        u32 value = reg_read(ctx, reg::transfer_addr);
        sw(ctx, spu_dma_dir, command == 1 ? 0 : 1);
        charge(ctx, 8);
        if (!reg_wait(ctx, reg::transfer_addr, 0xFFFF, lhu(ctx, spu_transfer_addr), value)) {
            set(ctx, v0, 0xFFFFFFFEu);
            epilogue(ctx, f);
            charge(ctx, 4);
            return;
        }
        u32 control = reg_read(ctx, reg::control);
        if (command == 1) control = (control & reg::transfer_mode_clear) | reg::transfer_mode_dma_write;
        else control |= reg::transfer_mode_dma_read;
        reg_write(ctx, reg::control, control);
        set(ctx, v0, 0);
        charge(ctx, 9);
    } else if (command == 3) {
        u32 want = lw(ctx, spu_dma_dir) == 1 ? reg::transfer_mode_dma_read : reg::transfer_mode_dma_write;
        u32 value = reg_read(ctx, reg::control);
        charge(ctx, 9);
        if (!reg_wait(ctx, reg::control, reg::transfer_mode_field, want, value)) {
            set(ctx, v0, 0xFFFFFFFEu);
            epilogue(ctx, f);
            charge(ctx, 4);
            return;
        }
        charge(ctx, 3);
        if (lw(ctx, spu_dma_dir) == 1) CALL(spu_dma_timing_read, CHOSEN(0x80094e5c));
        else CALL(spu_dma_timing_write, CHOSEN(0x80094e6c));
        sw(ctx, spu_dma_ram_addr, lw(ctx, arg_slot(ctx, f, 1)));
        u32 bytes = lw(ctx, arg_slot(ctx, f, 2));
        sw(ctx, spu_dma_blocks, bytes / block_bytes + ((bytes & (block_bytes - 1)) != 0 ? 1 : 0));
        dma_start(ctx, lw(ctx, spu_dma_ram_addr), lw(ctx, spu_dma_blocks),
                  lw(ctx, spu_dma_dir) == 1 ? chan_start_to_ram : chan_start_from_ram);
        set(ctx, v0, 0);
        charge(ctx, 30);
    } else {
        set(ctx, v0, 0);
        charge(ctx, 2);
    }
    epilogue(ctx, f);
    charge(ctx, 3);
}

// DMA channel 4's completion: after a write a delay; the transfer mode
// cleared and its clearing waited for (silently); then the transfer-end event
// delivered.
FRAME_CHOSEN(spu_dma_complete, 24, ra, 16);

void spu_dma_complete(CpuContext* ctx) {
    prologue(ctx, spu_dma_complete_frame);
    set(ctx, v0, lw(ctx, spu_dma_dir));
    charge(ctx, 5);
    if (ctx->r[v0] == 0) CALL(spu_delay, CHOSEN(0x80094b78));
    reg_write(ctx, reg::control, reg_read(ctx, reg::control) & reg::transfer_mode_clear);
    u32 value = reg_read(ctx, reg::control);
    charge(ctx, 9);
    reg_wait(ctx, reg::control, reg::transfer_mode_field, 0, value);
    set(ctx, a0, transfer_event_class);
    set(ctx, a1, transfer_event_spec);
    charge(ctx, 4);
    CALL(bios_event_deliver, CHOSEN(0x80094bf8));
    epilogue(ctx, spu_dma_complete_frame);
    charge(ctx, 3);
}

// a0 = RAM address of the destination, a1 = sound-RAM address in register
// units, a2 = 64-byte blocks: a DMA read with fixed delays in place of the
// read-back checks. Records neither the address nor the count; v0 = 1.
FRAME_CHOSEN(spu_ram_read_blocks, 32, ra, 24, s1, 20, s0, 16);

void spu_ram_read_blocks(CpuContext* ctx) {
    prologue(ctx, spu_ram_read_blocks_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a2);
    reg_write(ctx, reg::transfer_addr, ctx->r[a1]);
    charge(ctx, 9);
    CALL(spu_delay, CHOSEN(0x80094c40));
    reg_write(ctx, reg::control, reg_read(ctx, reg::control) | reg::transfer_mode_dma_read);
    charge(ctx, 7);
    CALL(spu_delay, CHOSEN(0x80094c5c));
    CALL(spu_dma_timing_read, CHOSEN(0x80094c64));
    sw(ctx, lw(ctx, spu_dma_addr_reg_ptr), ctx->r[s0]);
    sw(ctx, lw(ctx, spu_dma_block_reg_ptr), (ctx->r[s1] << 16) | block_control_words);
    set(ctx, v0, 1);
    sw(ctx, spu_dma_dir, ctx->r[v0]);
    sw(ctx, lw(ctx, spu_dma_chan_reg_ptr), chan_start_to_ram);
    epilogue(ctx, spu_ram_read_blocks_frame);
    charge(ctx, 20);
}

// The sound bus's timing for DMA writes (bits 24-27 = 0) and reads (2), with
// bit 29 set; returns the word written.
void spu_dma_timing_write(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, spu_bus_timing_ptr));
    set(ctx, v0, (lw(ctx, ctx->r[v1]) & 0xF0FFFFFFu) | 0x20000000u);
    sw(ctx, ctx->r[v1], ctx->r[v0]);
    charge(ctx, 10);
}

void spu_dma_timing_read(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, spu_bus_timing_ptr));
    set(ctx, v0, (lw(ctx, ctx->r[v1]) & 0xF0FFFFFFu) | 0x22000000u);
    sw(ctx, ctx->r[v1], ctx->r[v0]);
    charge(ctx, 10);
}

// a0 non-zero: channel 4's priority 3, else 5; its enable bit keeps its value.
void spu_dma_priority_set(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, spu_dma_ctrl_reg_ptr));
    sw(ctx, ctx->r[v1], lw(ctx, ctx->r[v1]) & 0xFFF8FFFFu);
    set(ctx, v0, lw(ctx, ctx->r[v1]) | (ctx->r[a0] != 0 ? 0x30000u : 0x50000u));
    sw(ctx, ctx->r[v1], ctx->r[v0]);
    charge(ctx, 16);
}
