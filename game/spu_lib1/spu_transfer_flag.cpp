#include "game/spu_lib1/spu_transfer_flag.h"

#include "game/spu_lib1/spu_lib_words.h"
#include "game/spu_lib1/spu_transfer.h"
#include "game/startup/bios_stubs.h"
#include "runtime/log.h"

using namespace kit;
using namespace spulib;

namespace {
constexpr u32 write_limit = 0x7EFF0;  // sound RAM less the 0x1010 bytes below the managed area
constexpr u64 one_second_cycles = 768 * 44100;
// One pass of the wait: the descriptor loaded, the test's call, its stub's
// three instructions, the result tested and the branch back.
constexpr u32 test_pass = 7;
}  // namespace

// a0 = RAM address, a1 = byte count, at most 0x7EFF0: written from
// spu_transfer_addr by spu_ram_write; the transfer now holds the flag.
// Returns the count written.
FRAME_CHOSEN(spu_transfer_write, 24, ra, 20, s0, 16);

void spu_transfer_write(CpuContext* ctx) {
    prologue(ctx, spu_transfer_write_frame);
    set(ctx, s0, ctx->r[a1] > write_limit ? write_limit : ctx->r[a1]);
    move(ctx, a1, s0);
    charge(ctx, 8);
    CALL(spu_ram_write, CHOSEN(0x80096c78));
    sw(ctx, spu_transfer_idle, 0);
    move(ctx, v0, s0);
    epilogue(ctx, spu_transfer_write_frame);
    charge(ctx, 6);
}

// a0 = sound-RAM byte address from 0x1010 to 0x7FFF8: stored in register
// units, rounded up; returns the rounded byte address, or 0 (nothing stored).
FRAME_CHOSEN(spu_transfer_addr_set, 24, ra, 16);

void spu_transfer_addr_set(CpuContext* ctx) {
    prologue(ctx, spu_transfer_addr_set_frame);
    charge(ctx, 5);
    if (ctx->r[a0] - 0x1010 > 0x7EFE8) {
        set(ctx, v0, 0);
        epilogue(ctx, spu_transfer_addr_set_frame);
        charge(ctx, 3);
        return;
    }
    move(ctx, a1, a0);
    set(ctx, a0, 0xFFFFFFFFu);
    charge(ctx, 2);
    CALL(spu_addr_convert, CHOSEN(0x80096cdc));
    sh(ctx, spu_transfer_addr, ctx->r[v0]);
    set(ctx, v0, sll(lhu(ctx, spu_transfer_addr), lw(ctx, spu_addr_shift)));
    epilogue(ctx, spu_transfer_addr_set_frame);
    charge(ctx, 9);
}

// a0 = 1 for the data port, anything else for DMA; returns the mode stored.
void spu_transfer_mode_set(CpuContext* ctx) {
    sw(ctx, spu_transfer_mode_arg, ctx->r[a0]);
    set(ctx, v0, ctx->r[a0] == 1 ? 1 : 0);
    sw(ctx, spu_transfer_mode, ctx->r[v0]);
    charge(ctx, 8);
}

// a0 = 1: waits for the end of the outstanding transfer; otherwise tests it.
// Returns 1 when it has ended (the flag given back) or none is outstanding,
// else 0. A wait that sees no end for one second of emulated time (the
// channel never started, or its start step gave up) gives up: one log line,
// the flag given back, 1.
FRAME_CHOSEN(spu_transfer_check, 24, ra, 20, s0, 16);

void spu_transfer_check(CpuContext* ctx) {
    prologue(ctx, spu_transfer_check_frame);
    move(ctx, s0, a0);
    set(ctx, v0, lw(ctx, spu_transfer_mode_arg));
    charge(ctx, 7);
    if (ctx->r[v0] == 1 || lw(ctx, spu_transfer_idle) == 1) {
        set(ctx, v0, 1);
        epilogue(ctx, spu_transfer_check_frame);
        charge(ctx, 8);
        return;
    }
    set(ctx, a0, lw(ctx, spu_transfer_event));
    charge(ctx, 6);
    CALL(bios_event_test, CHOSEN(0x80096d84));
    charge(ctx, 2);
    if (ctx->r[s0] == 1) {
        u64 start = ctx->cycles;
        while (ctx->r[v0] == 0) {
            if (ctx->cycles - start >= one_second_cycles) {
                log_line(log_spu, "sound transfer wait: no end of the transfer for a second; the wait gives up");
                break;
            }
            // Before the next due event nothing can deliver the event: such a
            // pass finds it not delivered and leaves the same registers, so it
            // is charged without its call.
            if (ctx->cycles < ctx->deadline) {
                charge(ctx, test_pass);
                continue;
            }
            loop_edge(ctx);
            set(ctx, a0, lw(ctx, spu_transfer_event));
            charge(ctx, 2);
            CALL(bios_event_test, CHOSEN(0x80096da4));
            charge(ctx, 2);
        }
        sw(ctx, spu_transfer_idle, 1);
        set(ctx, v0, 1);
        charge(ctx, 3);
    } else if (ctx->r[v0] == 1) {
        sw(ctx, spu_transfer_idle, 1);
        charge(ctx, 4);
    }
    epilogue(ctx, spu_transfer_check_frame);
    charge(ctx, 4);
}

// a0 = 1: a transfer is outstanding; anything else: none. Returns 1.
void spu_transfer_pending_set(CpuContext* ctx) {
    set(ctx, v0, ctx->r[a0] == 1 ? 0 : 1);
    sw(ctx, spu_transfer_idle, ctx->r[v0]);
    set(ctx, v0, 1);
    charge(ctx, 8);
}

// 1 while a transfer is outstanding.
void spu_transfer_pending(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, spu_transfer_idle) != 1 ? 1 : 0);
    charge(ctx, 6);
}
