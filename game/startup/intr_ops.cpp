#include "game/startup/intr_ops.h"

#include "game/startup/bios_stubs.h"
#include "game/startup/dma_irq.h"
#include "game/startup/intr_words.h"
#include "game/startup/vsync_irq.h"

using namespace kit;

FRAME_CHOSEN(intr_op_init, 24, s0, 16, ra, 20);

// Returns 0x800f71d4, or 0 when the library has already started.
void intr_op_init_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, intr_op_init_LABELS)
    prologue(ctx, intr_op_init_frame);
    set(ctx, s0, intr::state_block);
    charge(ctx, 7);
    if (lhu(ctx, intr::started) != 0) {
        set(ctx, v0, 0);
        goto leave;
    }
    // Every source masked and acknowledged, every DMA channel off.
    set(ctx, v1, lw(ctx, intr::mask_ptr));
    sh(ctx, ctx->r[v1], 0);
    set(ctx, v0, lw(ctx, intr::stat_ptr));
    sh(ctx, ctx->r[v0], lhu(ctx, ctx->r[v1]));
    sw(ctx, lw(ctx, intr::dma_ctrl_ptr), 0x33333333);
    set(ctx, a0, intr::state_block);
    set(ctx, a1, intr::state_block_words);
    charge(ctx, 16);
    CALL(words_clear, 0x80086750);
    set(ctx, a0, intr::exit_buffer);
    charge(ctx, 2);
    CALL(bios_setjmp, 0x80086758);
MIPS_LABEL(0x80086758)
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        charge(ctx, 2);
        CALL(intr_dispatch, 0x80086768);
    }
    // The dispatcher runs on its own stack inside the state block.
    set(ctx, v0, intr::dispatch_stack);
    sw(ctx, intr::exit_buffer + 4, ctx->r[v0]);
    set(ctx, a0, intr::exit_buffer);
    charge(ctx, 5);
    bios_call(ctx, 0xB0, 0x19, 0x80086780);
    sh(ctx, intr::started, 1);
    charge(ctx, 4);
    CALL(vsync_irq_start, 0x8008678c);
    sw(ctx, lw(ctx, intr::ops_ptr) + 4 * intr::op_vsync_callback, ctx->r[v0]);
    charge(ctx, 5);
    CALL(dma_irq_start, 0x8008679c);
    sw(ctx, lw(ctx, intr::ops_ptr) + 4 * intr::op_dma_callback, ctx->r[v0]);
    charge(ctx, 3);
    bios_call(ctx, 0xA0, 0x72, 0x800867ac);
    charge(ctx, 2);
    CALL(critical_leave, 0x800867b4);
    move(ctx, v0, s0);
leave:
    epilogue(ctx, intr_op_init_frame);
    charge(ctx, 5);
}
void intr_op_init(CpuContext* ctx) { intr_op_init_body(ctx, intr_op_init_addr); }
void intr_resume(CpuContext* ctx) { intr_op_init_body(ctx, intr_resume_addr); }

FRAME_CHOSEN(intr_dispatch, 40, ra, 36, s4, 32, s3, 28, s2, 24, s1, 20, s0, 16);

// Entered from the resume point on the dispatcher's stack. Serves interrupts
// 0-10 that have a handler, in ascending order, until none is pending, then
// returns from the interrupt handler (B0h 17h), which does not come back here.
void intr_dispatch(CpuContext* ctx) {
    prologue(ctx, intr_dispatch_frame);
    set(ctx, s1, intr::state_block);
    charge(ctx, 10);
    if (lhu(ctx, intr::started) == 0) {
        set(ctx, a0, intr::text_not_started);
        set(ctx, a1, lhu(ctx, lw(ctx, intr::stat_ptr)));
        charge(ctx, 6);
        CALL(bios_printf, 0x80086818);
        bios_call(ctx, 0xB0, 0x17, 0x80086820);
    } else {
        sh(ctx, intr::in_dispatch, 1);
        set(ctx, s3, lw(ctx, intr::stat_ptr));
        set(ctx, s4, lw(ctx, intr::mask_ptr));
        auto pending = [&] {
            return lhu(ctx, ctx->r[s3]) & lhu(ctx, intr::enabled_mask) & lhu(ctx, ctx->r[s4]);
        };
        set(ctx, s0, pending());
        charge(ctx, 14);
        while (ctx->r[s0] != 0) {
            set(ctx, s2, 0);
            for (;;) {
                charge(ctx, 3);
                if (ctx->r[s2] > 10) break;
                if (ctx->r[s0] & 1) {
                    // Acknowledges interrupt n alone: a 0 bit clears, a 1 bit keeps.
                    sh(ctx, ctx->r[s3], ~(1u << ctx->r[s2]));
                    set(ctx, v0, lw(ctx, intr::handlers + 4 * ctx->r[s2]));
                    charge(ctx, 8);
                    if (ctx->r[v0] != 0) call_reg(ctx, ctx->r[v0], 0x800868a4);
                }
                set(ctx, s0, ctx->r[s0] >> 1);
                set(ctx, s2, ctx->r[s2] + 1);
                charge(ctx, 4);
                if ((ctx->r[s0] & 0xffff) == 0) break;
                loop_edge(ctx);
            }
            set(ctx, s0, pending());
            charge(ctx, 8);
            if (ctx->r[s0] == 0) break;
            loop_edge(ctx);
        }
        u32 status = lhu(ctx, ctx->r[s3]);
        u32 mask = lhu(ctx, ctx->r[s4]);
        charge(ctx, 5);
        if (status & mask) {
            // An unmasked interrupt nobody serves: after 2,050 runs in a row, say
            // so and acknowledge everything.
            set(ctx, v0, lw(ctx, intr::unexpected_count));
            sw(ctx, intr::unexpected_count, ctx->r[v0] + 1);
            charge(ctx, 6);
            if (!slt(ctx->r[v0], 2049)) {
                set(ctx, a0, intr::text_unexpected);
                set(ctx, a1, status);
                set(ctx, a2, mask);
                charge(ctx, 3);
                CALL(bios_printf, 0x8008694c);
                sw(ctx, intr::unexpected_count, 0);
                sh(ctx, ctx->r[s3], 0);
                charge(ctx, 4);
            }
        } else {
            sw(ctx, intr::unexpected_count, 0);
            charge(ctx, 2);
        }
        sh(ctx, intr::in_dispatch, 0);
        charge(ctx, 2);
        bios_call(ctx, 0xB0, 0x17, 0x80086978);
    }
    epilogue(ctx, intr_dispatch_frame);
    charge(ctx, 8);
}

namespace {

// The root-counter automatic acknowledge of counter `counter` (C0h 0Ah).
void autoack_set(CpuContext* ctx, u32 counter, u32 flag, u32 ret) {
    set(ctx, a0, counter);
    set(ctx, a1, flag);
    charge(ctx, 2);
    bios_call(ctx, 0xC0, 0x0A, ret);
}

}  // namespace

FRAME_CHOSEN(intr_op_handler_set, 40, ra, 36, s4, 32, s3, 28, s2, 24, s1, 20, s0, 16);

// a0 = interrupt n (0-10, not checked), a1 = function or 0. Returns the
// previous handler; stores nothing before the library has started.
void intr_op_handler_set(CpuContext* ctx) {
    prologue(ctx, intr_op_handler_set_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, s2, lw(ctx, intr::handlers + 4 * ctx->r[s0]));
    charge(ctx, 14);
    if (ctx->r[s1] != ctx->r[s2] && lhu(ctx, intr::started) != 0) {
        u32 bit = 1u << (ctx->r[s0] & 31);
        set(ctx, s3, lw(ctx, intr::mask_ptr));
        set(ctx, s4, lhu(ctx, ctx->r[s3]));
        sh(ctx, ctx->r[s3], 0);
        sw(ctx, intr::handlers + 4 * ctx->r[s0], ctx->r[s1]);
        if (ctx->r[s1] != 0) {
            sh(ctx, intr::enabled_mask, lhu(ctx, intr::enabled_mask) | bit);
            set(ctx, s4, ctx->r[s4] | bit);
        } else {
            sh(ctx, intr::enabled_mask, lhu(ctx, intr::enabled_mask) & ~bit);
            set(ctx, s4, ctx->r[s4] & ~bit);
        }
        charge(ctx, 18);
        // The automatic acknowledges go off while the game serves the source itself.
        u32 flag = ctx->r[s1] == 0 ? 1 : 0;
        switch (ctx->r[s0]) {
            case 0:
                set(ctx, a0, flag);
                charge(ctx, 3);
                bios_call(ctx, 0xB0, 0x5B, 0x80086a5c);
                autoack_set(ctx, 3, flag, NAMED_REG(0x80086a68));
                break;
            case 4: autoack_set(ctx, 0, flag, NAMED_REG(0x80086a80)); break;
            case 5: autoack_set(ctx, 1, flag, NAMED_REG(0x80086a98)); break;
            case 6: autoack_set(ctx, 2, flag, NAMED_REG(0x80086aac)); break;
            default: charge(ctx, 6); break;
        }
        sh(ctx, ctx->r[s3], ctx->r[s4]);
        charge(ctx, 2);
    }
    move(ctx, v0, s2);
    epilogue(ctx, intr_op_handler_set_frame);
    charge(ctx, 9);
}

FRAME_CHOSEN(intr_op_stop, 24, ra, 20, s0, 16);

// Returns 0x800f71d4, or 0 when not started. Leaves interrupts disabled.
void intr_op_stop(CpuContext* ctx) {
    prologue(ctx, intr_op_stop_frame);
    set(ctx, s0, intr::state_block);
    charge(ctx, 7);
    if (lhu(ctx, intr::started) == 0) {
        set(ctx, v0, 0);
    } else {
        charge(ctx, 2);
        CALL(critical_enter, 0x80086b0c);
        set(ctx, v1, lw(ctx, intr::mask_ptr));
        set(ctx, a0, lw(ctx, intr::dma_ctrl_ptr));
        sh(ctx, intr::saved_mask, lhu(ctx, ctx->r[v1]));
        sw(ctx, intr::saved_dma_ctrl, lw(ctx, ctx->r[a0]));
        sh(ctx, ctx->r[v1], 0);
        sh(ctx, lw(ctx, intr::stat_ptr), lhu(ctx, ctx->r[v1]));
        sw(ctx, ctx->r[a0], lw(ctx, ctx->r[a0]) & 0x77777777);
        charge(ctx, 22);
        bios_call(ctx, 0xB0, 0x18, 0x80086b68);
        sh(ctx, intr::started, 0);
        move(ctx, v0, s0);
        charge(ctx, 2);
    }
    epilogue(ctx, intr_op_stop_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(intr_op_restart, 24, ra, 20, s0, 16);

// Returns 0x800f71d4, or 0 when already started. Puts back the mask and DMA
// control that stop kept, and enables interrupts.
void intr_op_restart(CpuContext* ctx) {
    prologue(ctx, intr_op_restart_frame);
    set(ctx, s0, intr::state_block);
    charge(ctx, 7);
    if (lhu(ctx, intr::started) != 0) {
        set(ctx, v0, 0);
    } else {
        set(ctx, a0, intr::exit_buffer);
        charge(ctx, 2);
        bios_call(ctx, 0xB0, 0x19, 0x80086bac);
        sh(ctx, intr::started, 1);
        sh(ctx, lw(ctx, intr::mask_ptr), lhu(ctx, intr::saved_mask));
        sw(ctx, lw(ctx, intr::dma_ctrl_ptr), lw(ctx, intr::saved_dma_ctrl));
        charge(ctx, 14);
        CALL(critical_leave, 0x80086bdc);
        move(ctx, v0, s0);
        charge(ctx, 1);
    }
    epilogue(ctx, intr_op_restart_frame);
    charge(ctx, 4);
}

// a0 = address, a1 = word count: clears a1 words from a0 upwards.
void words_clear(CpuContext* ctx) {
    charge(ctx, 2);
    if (ctx->r[a1] == 0) {
        charge(ctx, 2);
        return;
    }
    for (;;) {
        sw(ctx, ctx->r[a0], 0);
        set(ctx, a1, ctx->r[a1] - 1);
        set(ctx, a0, ctx->r[a0] + 4);
        charge(ctx, 4);
        if (ctx->r[a1] == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}
