#include "game/sound/seq_tick_drivers.h"

#include "game/sound/root_counter.h"
#include "game/sound/seq_words.h"
#include "game/startup/bios_stubs.h"
#include "game/startup/intr_callbacks.h"
#include "runtime/cop0.h"

using namespace kit;
using namespace seq;

namespace {

constexpr u32 counter_2 = 0xf2000002, counter_none = 0xf2000003;
constexpr u32 irq_root_counter_2 = 6, irq_vertical_blank = 0, irq_no_driver = 127;
constexpr u32 target_240 = 17640, target_120 = 35280;
constexpr u32 counts_a_second = 4233600, half_counts = 2116800;
constexpr u32 fast_rate = 69;  // above it the counter runs at the rate itself
constexpr u32 at_target = 0x1000;
constexpr u32 divide_break_pc = 0x8008eafc;
constexpr u32 break_divide_by_zero = 7 << 10;

}  // namespace

// a0 (mode 5 only): non-zero chains the vertical-blank interrupt, 0 takes
// the vertical-blank callback. Installs the driver the tick mode names:
// none for mode 0 or, under the no-tick flag, for a rate.
FRAME_CHOSEN(seq_tick_install, 32, ra, 24, s1, 20, s0, 16);

void seq_tick_install(CpuContext* ctx) {
    prologue(ctx, seq_tick_install_frame);
    charge(ctx, 2 * 1000);  // a busy delay: a register counted down from 999
    loop_edge(ctx);
    u32 mode = lw(ctx, tick_mode);
    sb(ctx, tick_irq, irq_root_counter_2);
    sb(ctx, tick_by_callback, 0);
    sb(ctx, tick_half_rate, 0);
    sw(ctx, saved_vblank_handler, 0);
    set(ctx, s0, target_240);
    set(ctx, s1, counter_2);
    charge(ctx, 12);
    if (mode == 2) {
    } else if (mode == 3) {
        set(ctx, s0, target_120);
        charge(ctx, 2);
    } else if (mode == 0) {
        sb(ctx, tick_irq, irq_no_driver);
        epilogue(ctx, seq_tick_install_frame);
        charge(ctx, 6);
        return;
    } else if (mode == 5) {
        sb(ctx, tick_irq, irq_vertical_blank);
        charge(ctx, 3);
        if (ctx->r[a0] != 0) {
            set(ctx, s0, 1);
            set(ctx, s1, counter_none);
        } else {
            sb(ctx, tick_by_callback, 1);
        }
        charge(ctx, 3);
    } else {
        charge(ctx, 3);
        if (lw(ctx, no_tick_flag) != 0) {
            epilogue(ctx, seq_tick_install_frame);
            charge(ctx, 4);
            return;
        }
        u32 rate = lw(ctx, tick_mode);
        charge(ctx, 3);
        if (s32(rate) > s32(fast_rate)) {
            divu(ctx, counts_a_second, rate);
            set(ctx, s0, ctx->lo);
            charge(ctx, 6);
        } else {
            div(ctx, half_counts, rate);
            charge(ctx, 4);
            if (rate == 0) mips_break(ctx, divide_break_pc, break_divide_by_zero);
            set(ctx, s0, ctx->lo);
            sb(ctx, tick_half_rate, lbu(ctx, tick_half_rate) + 1);
            charge(ctx, 6);
        }
    }
    charge(ctx, 3);
    if (lbu(ctx, tick_by_callback) != 0) {
        CALL(critical_enter, CHOSEN(0x8008eb54));
        set(ctx, a0, lw(ctx, tick_routine));
        charge(ctx, 2);
        CALL(vsync_callback_set, CHOSEN(0x8008eb64));
        charge(ctx, 1);
        CALL(critical_leave, CHOSEN(0x8008eb6c));
        epilogue(ctx, seq_tick_install_frame);
        charge(ctx, 4);
        return;
    }
    CALL(critical_enter, CHOSEN(0x8008eb80));
    move(ctx, a0, s1);
    charge(ctx, 1);
    CALL(root_counter_reset, CHOSEN(0x8008eb88));
    move(ctx, a0, s1);
    set(ctx, a1, ctx->r[s0] & 0xffff);
    set(ctx, a2, at_target);
    charge(ctx, 3);
    CALL(root_counter_set, CHOSEN(0x8008eb98));
    charge(ctx, 3);
    if (lb(ctx, tick_irq) == irq_vertical_blank) {
        set(ctx, a0, 0);
        set(ctx, a1, 0);
        charge(ctx, 2);
        CALL(intr_handler_set, CHOSEN(0x8008ebb4));
        sw(ctx, saved_vblank_handler, ctx->r[v0]);
        set(ctx, a0, 0);
        set(ctx, a1, seq_tick_vblank_handler_addr);
        charge(ctx, 4);
        CALL(intr_handler_set, CHOSEN(0x8008ebcc));
    } else {
        set(ctx, a1, lbu(ctx, tick_half_rate) != 0 ? seq_tick_half_rate_handler_addr : lw(ctx, tick_routine));
        set(ctx, a0, lb(ctx, tick_irq));
        charge(ctx, 6);
        CALL(intr_handler_set, CHOSEN(0x8008ebfc));
    }
    charge(ctx, 1);
    CALL(critical_leave, CHOSEN(0x8008ec0c));
    epilogue(ctx, seq_tick_install_frame);
    charge(ctx, 4);
}

// seq_tick_install with a0 = 1.
void seq_tick_install_irq(CpuContext* ctx) {
    set(ctx, a0, 1);
    charge(ctx, 2);
    seq_tick_install(ctx);
}

// The installed driver taken away (the counter itself runs on). Nothing
// under the no-tick flag or with no driver installed.
FRAME_CHOSEN(seq_tick_remove, 24, ra, 16);

void seq_tick_remove(CpuContext* ctx) {
    prologue(ctx, seq_tick_remove_frame);
    charge(ctx, 4);
    if (lw(ctx, no_tick_flag) != 0) {
        epilogue(ctx, seq_tick_remove_frame);
        charge(ctx, 3);
        return;
    }
    sb(ctx, tick_half_rate, 0);
    charge(ctx, 4);
    if (lb(ctx, tick_irq) == irq_no_driver) {
        epilogue(ctx, seq_tick_remove_frame);
        charge(ctx, 3);
        return;
    }
    CALL(critical_enter, CHOSEN(0x8008dfb0));
    charge(ctx, 3);
    if (lbu(ctx, tick_by_callback) != 0) {
        set(ctx, a0, 0);
        charge(ctx, 1);
        CALL(vsync_callback_set, CHOSEN(0x8008dfcc));
        sb(ctx, tick_by_callback, 0);
        charge(ctx, 2);
    } else if (lb(ctx, tick_irq) != 0) {
        set(ctx, a0, irq_root_counter_2);
        set(ctx, a1, 0);
        charge(ctx, 4);
        CALL(intr_handler_set, CHOSEN(0x8008dfe8));
    } else {
        set(ctx, a0, 0);
        set(ctx, a1, lw(ctx, saved_vblank_handler));
        charge(ctx, 4);
        CALL(intr_handler_set, CHOSEN(0x8008e000));
        sw(ctx, saved_vblank_handler, 0);
        charge(ctx, 1);
    }
    CALL(critical_leave, CHOSEN(0x8008e008));
    sb(ctx, tick_irq, irq_no_driver);
    epilogue(ctx, seq_tick_remove_frame);
    charge(ctx, 5);
}

// Vertical blank: the handler installed before, then the tick routine.
FRAME_CHOSEN(seq_tick_vblank_handler, 24, ra, 16);

void seq_tick_vblank_handler(CpuContext* ctx) {
    prologue(ctx, seq_tick_vblank_handler_frame);
    u32 saved = lw(ctx, saved_vblank_handler);
    charge(ctx, 5);
    if (saved != 0) call_reg(ctx, saved, CHOSEN(0x8008ec90));
    u32 routine = lw(ctx, tick_routine);
    charge(ctx, 3);
    call_reg(ctx, routine, CHOSEN(0x8008eca8));
    epilogue(ctx, seq_tick_vblank_handler_frame);
    charge(ctx, 4);
}

// Counter at twice the rate: the tick routine on every second interrupt.
FRAME_CHOSEN(seq_tick_half_rate_handler, 24, ra, 16);

void seq_tick_half_rate_handler(CpuContext* ctx) {
    prologue(ctx, seq_tick_half_rate_handler_frame);
    charge(ctx, 4);
    if (lw(ctx, tick_half_phase) != 0) {
        sw(ctx, tick_half_phase, 0);
        u32 routine = lw(ctx, tick_routine);
        charge(ctx, 4);
        call_reg(ctx, routine, CHOSEN(0x8008ecec));
    } else {
        sw(ctx, tick_half_phase, 1);
        charge(ctx, 3);
    }
    epilogue(ctx, seq_tick_half_rate_handler_frame);
    charge(ctx, 4);
}
