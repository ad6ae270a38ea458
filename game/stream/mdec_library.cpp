#include "game/stream/mdec_library.h"

#include "game/startup/bios_stubs.h"
#include "game/startup/intr_callbacks.h"

using namespace kit;
using namespace mdec_lib;

namespace {

constexpr u32 wait_count = 0x100000;
constexpr u32 mdec_reset = 0x80000000;
constexpr u32 mdec_requests = 0x60000000;
constexpr u32 channels_enabled = 0x88;
constexpr u32 dma0_start = 0x01000201;
constexpr u32 dma1_start = 0x01000200;
constexpr u32 in_busy = 1u << 29;
constexpr u32 out_busy = 1u << 24;

u32 reg(CpuContext* ctx, u32 pointer_word) { return lw(ctx, pointer_word); }

void copy_words(CpuContext* ctx, u32 to, u32 from, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        sw(ctx, to + 4 * i, lw(ctx, from + 4 * i));
        charge(ctx, 5);
        if (i + 1 < count) loop_edge(ctx);
    }
}

}  // namespace

FRAME_CHOSEN(mdec_init, 24, s0, 16, ra, 20);

// a0 = mode: 0 also sets the interrupt library's callbacks up first.
void mdec_init(CpuContext* ctx) {
    prologue(ctx, mdec_init_frame);
    move(ctx, s0, a0);
    charge(ctx, 3);
    if (ctx->r[s0] == 0) {
        CALL(intr_callbacks_init, CHOSEN(0x8009bc50));
    }
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(mdec_hw_reset, CHOSEN(0x8009bc58));
    epilogue(ctx, mdec_init_frame);
    charge(ctx, 4);
}

// a0 = MdecEnv: the library's two quantisation tables and IDCT matrix copied
// into it. v0 = a0.
void mdec_env_get(CpuContext* ctx) {
    const u32 env = ctx->r[a0];
    copy_words(ctx, env, luma_table, 16);
    copy_words(ctx, env + 64, colour_table, 16);
    copy_words(ctx, env + 128, idct_matrix, 32);
    set(ctx, v0, env);
    charge(ctx, 2);
}

FRAME_CHOSEN(mdec_env_put, 24, s0, 16, ra, 20);

// a0 = MdecEnv: its quantisation tables become the library's and both table
// blocks are sent (the matrix of the record is not read). v0 = a0.
void mdec_env_put(CpuContext* ctx) {
    prologue(ctx, mdec_env_put_frame);
    move(ctx, s0, a0);
    copy_words(ctx, luma_table, ctx->r[s0], 16);
    copy_words(ctx, colour_table, ctx->r[s0] + 64, 16);
    set(ctx, a0, quant_block);
    set(ctx, a1, 32);
    charge(ctx, 4);
    CALL(mdec_send_block, CHOSEN(0x8009bd60));
    set(ctx, a0, idct_block);
    set(ctx, a1, 32);
    charge(ctx, 3);
    CALL(mdec_send_block, CHOSEN(0x8009bd70));
    move(ctx, v0, s0);
    epilogue(ctx, mdec_env_put_frame);
    charge(ctx, 5);
}

FRAME_CHOSEN(mdec_in, 24, ra, 16);

// a0 = run-length stream, a1 = mode: bit 0 clears the command word's bit 27
// (else sets it), bit 1 sets its bit 25 (else clears it); then the stream is
// sent, its word count read from the command word.
void mdec_in(CpuContext* ctx) {
    prologue(ctx, mdec_in_frame);
    u32 word = lw(ctx, ctx->r[a0]);
    word = (ctx->r[a1] & 1) ? word & 0xf7ffffffu : word | 0x08000000u;
    sw(ctx, ctx->r[a0], word);
    word = (ctx->r[a1] & 2) ? word | 0x02000000u : word & 0xfdffffffu;
    sw(ctx, ctx->r[a0], word);
    set(ctx, a1, word & 0xffff);
    charge(ctx, 16);
    CALL(mdec_send_block, CHOSEN(0x8009be0c));
    epilogue(ctx, mdec_in_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(mdec_out, 24, ra, 16);

// a0 = destination, a1 = words.
void mdec_out(CpuContext* ctx) {
    prologue(ctx, mdec_out_frame);
    charge(ctx, 2);
    CALL(mdec_out_dma, CHOSEN(0x8009be2c));
    epilogue(ctx, mdec_out_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(mdec_in_sync, 24, ra, 16);

// a0 = mode: 0 waits for the input side; else v0 = its busy bit now.
void mdec_in_sync(CpuContext* ctx) {
    prologue(ctx, mdec_in_sync_frame);
    charge(ctx, 2);
    if (ctx->r[a0] == 0) {
        CALL(mdec_in_wait, CHOSEN(0x8009be50));
    } else {
        set(ctx, v0, lw(ctx, reg(ctx, ctl_reg_ptr)) & in_busy);
        charge(ctx, 4);
    }
    epilogue(ctx, mdec_in_sync_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(mdec_out_sync, 24, ra, 16);

// a0 = mode: 0 waits for channel 1; else v0 = bit 24 of the MDEC's status now.
void mdec_out_sync(CpuContext* ctx) {
    prologue(ctx, mdec_out_sync_frame);
    charge(ctx, 2);
    if (ctx->r[a0] == 0) {
        CALL(mdec_out_wait, CHOSEN(0x8009be8c));
    } else {
        set(ctx, v0, lw(ctx, reg(ctx, ctl_reg_ptr)) & out_busy);
        charge(ctx, 4);
    }
    epilogue(ctx, mdec_out_sync_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(mdec_in_callback_set, 24, ra, 16);
FRAME_CHOSEN(mdec_out_callback_set, 24, ra, 16);

// a0 = routine for the end of a channel 0 transfer; v0 as dma_callback_set.
void mdec_in_callback_set(CpuContext* ctx) {
    prologue(ctx, mdec_in_callback_set_frame);
    move(ctx, a1, a0);
    set(ctx, a0, 0);
    charge(ctx, 4);
    CALL(dma_callback_set, CHOSEN(0x8009bec4));
    epilogue(ctx, mdec_in_callback_set_frame);
    charge(ctx, 3);
}

// a0 = routine for the end of a channel 1 transfer; v0 as dma_callback_set.
void mdec_out_callback_set(CpuContext* ctx) {
    prologue(ctx, mdec_out_callback_set_frame);
    move(ctx, a1, a0);
    set(ctx, a0, 1);
    charge(ctx, 4);
    CALL(dma_callback_set, CHOSEN(0x8009bee8));
    epilogue(ctx, mdec_out_callback_set_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(mdec_hw_reset, 24, ra, 16);

// a0 = mode: 0 resets the MDEC and both channels and sends both table blocks;
// 1 resets only; any other mode is reported and changes nothing.
void mdec_hw_reset(CpuContext* ctx) {
    prologue(ctx, mdec_hw_reset_frame);
    const u32 mode = ctx->r[a0];
    if (mode == 0) {
        sw(ctx, reg(ctx, ctl_reg_ptr), mdec_reset);
        sw(ctx, reg(ctx, dma0_channel_ptr), 0);
        sw(ctx, reg(ctx, dma1_channel_ptr), 0);
        sw(ctx, reg(ctx, ctl_reg_ptr), mdec_requests);
        set(ctx, a0, quant_block);
        set(ctx, a1, 32);
        charge(ctx, 18);
        CALL(mdec_send_block, CHOSEN(0x8009bf80));
        set(ctx, a0, idct_block);
        set(ctx, a1, 32);
        charge(ctx, 3);
        CALL(mdec_send_block, CHOSEN(0x8009bf90));
    } else if (mode == 1) {
        sw(ctx, reg(ctx, ctl_reg_ptr), mdec_reset);
        sw(ctx, reg(ctx, dma0_channel_ptr), 0);
        sw(ctx, reg(ctx, dma1_channel_ptr), 0);
        (void)lw(ctx, reg(ctx, dma1_channel_ptr));
        sw(ctx, reg(ctx, ctl_reg_ptr), mdec_requests);
        charge(ctx, 20);
    } else {
        move(ctx, a1, a0);
        set(ctx, a0, reset_mode_message);
        charge(ctx, 6);
        CALL(bios_printf, CHOSEN(0x8009bfd4));
    }
    epilogue(ctx, mdec_hw_reset_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(mdec_send_block, 32, s0, 16, s1, 20, ra, 24);

// a0 = command block (command word, then its parameters), a1 = parameter
// words: sent over channel 0 in whole blocks of 32 words once the MDEC takes
// input (or its wait timed out).
void mdec_send_block(CpuContext* ctx) {
    prologue(ctx, mdec_send_block_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 3);
    CALL(mdec_in_wait, CHOSEN(0x8009c008));
    const u32 control = reg(ctx, dma_control_ptr);
    sw(ctx, control, lw(ctx, control) | channels_enabled);
    sw(ctx, reg(ctx, dma0_addr_ptr), ctx->r[s0] + 4);
    sw(ctx, reg(ctx, dma0_block_ptr), ((ctx->r[s1] >> 5) << 16) | 0x20);
    sw(ctx, reg(ctx, cmd_reg_ptr), lw(ctx, ctx->r[s0]));
    sw(ctx, reg(ctx, dma0_channel_ptr), dma0_start);
    epilogue(ctx, mdec_send_block_frame);
    charge(ctx, 26);
}

FRAME_CHOSEN(mdec_out_dma, 32, s0, 16, s1, 20, ra, 24);

// a0 = destination, a1 = words: channel 1 started for whole 32-word blocks of
// pixels once its last transfer ended (or the wait timed out).
void mdec_out_dma(CpuContext* ctx) {
    prologue(ctx, mdec_out_dma_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 3);
    CALL(mdec_out_wait, CHOSEN(0x8009c098));
    const u32 control = reg(ctx, dma_control_ptr);
    sw(ctx, control, lw(ctx, control) | channels_enabled);
    sw(ctx, reg(ctx, dma1_channel_ptr), 0);
    sw(ctx, reg(ctx, dma1_addr_ptr), ctx->r[s0]);
    sw(ctx, reg(ctx, dma1_block_ptr), ((ctx->r[s1] >> 5) << 16) | 0x20);
    sw(ctx, reg(ctx, dma1_channel_ptr), dma1_start);
    epilogue(ctx, mdec_out_dma_frame);
    charge(ctx, 26);
}

namespace {

// Polls `busy` on the register a pointer word names with a count-down on the
// stack; at its end the MDEC and both channels are reset. v0 = 0 or -1.
void side_wait(CpuContext* ctx, const Frame& frame, u32 pointer_word, u32 busy, u32 message, u32 timeout_ret) {
    prologue(ctx, frame);
    const u32 count_at = ctx->r[sp] + 16;
    sw(ctx, count_at, wait_count);
    charge(ctx, 3);
    for (;;) {
        const bool still = (lw(ctx, reg(ctx, pointer_word)) & busy) != 0;
        charge(ctx, 5);
        if (!still) {
            set(ctx, v0, 0);
            break;
        }
        const u32 left = lw(ctx, count_at) - 1;
        sw(ctx, count_at, left);
        charge(ctx, 4);
        if (left == 0xffffffffu) {
            set(ctx, a0, message);
            charge(ctx, 2);
            kit::call(ctx, mdec_timeout_addr, mdec_timeout, timeout_ret);
            set(ctx, v0, 0xffffffffu);
            break;
        }
        loop_edge(ctx);
    }
    epilogue(ctx, frame);
    charge(ctx, 3);
}

}  // namespace

FRAME_CHOSEN(mdec_in_wait, 32, ra, 24);
FRAME_CHOSEN(mdec_out_wait, 32, ra, 24);

// v0 = 0 once the MDEC takes input, -1 after a time-out.
void mdec_in_wait(CpuContext* ctx) {
    side_wait(ctx, mdec_in_wait_frame, ctl_reg_ptr, in_busy, in_side_message, CHOSEN_CALL(mdec_timeout, 0x8009c168));
}

// v0 = 0 once channel 1 is idle, -1 after a time-out.
void mdec_out_wait(CpuContext* ctx) {
    side_wait(ctx, mdec_out_wait_frame, dma1_channel_ptr, out_busy, out_side_message, CHOSEN_CALL(mdec_timeout, 0x8009c1fc));
}

// v0 = the MDEC's status register.
void mdec_status_get(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, reg(ctx, ctl_reg_ptr)));
    charge(ctx, 5);
}

FRAME_CHOSEN(mdec_timeout, 24, ra, 16);

// a0 = message of the side that timed out: reported, then the MDEC and both
// channels reset and both DMA requests enabled again; the tables stay unsent.
void mdec_timeout(CpuContext* ctx) {
    prologue(ctx, mdec_timeout_frame);
    move(ctx, a1, a0);
    set(ctx, a0, timeout_message);
    charge(ctx, 4);
    CALL(bios_printf, CHOSEN(0x8009c264));
    sw(ctx, reg(ctx, ctl_reg_ptr), mdec_reset);
    sw(ctx, reg(ctx, dma0_channel_ptr), 0);
    sw(ctx, reg(ctx, dma1_channel_ptr), 0);
    (void)lw(ctx, reg(ctx, dma1_channel_ptr));
    sw(ctx, reg(ctx, ctl_reg_ptr), mdec_requests);
    epilogue(ctx, mdec_timeout_frame);
    charge(ctx, 22);
}
