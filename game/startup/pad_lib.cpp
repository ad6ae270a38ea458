#include "game/startup/pad_lib.h"

#include "game/startup/bios_stubs.h"
#include "game/startup/pad_kpatch.h"

using namespace kit;

namespace {

constexpr u32 pad_handler_record = 0x801086f0;  // next, second function, first function, spare
constexpr u32 pad_irq_regs_ptr = 0x800feeb0;    // game data: a register block (+10 written)
constexpr u32 pad_irq_test_ptr = 0x800feeb4;    // game data: two registers tested

// The return addresses of the set-up's calls in each init form.
struct PadSetupSites {
    u32 kpatch_clear, enter, kpatch_driver, leave, autoack, handler_add, driver;
};

// The set-up shared by both init forms: kernel patches with interrupts off,
// the handler queued, then the BIOS driver call `function` with the caller's
// a0-a3. Returns 1.
void pad_setup(CpuContext* ctx, const Frame& frame, u32 function, const PadSetupSites& r) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 11);
    CALL(pad_kpatch_clear, r.kpatch_clear);
    charge(ctx, 2);
    CALL(critical_enter, r.enter);
    charge(ctx, 2);
    CALL(pad_kpatch_driver, r.kpatch_driver);
    charge(ctx, 2);
    CALL(critical_leave, r.leave);
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(bios_pad_autoack_set, r.autoack);
    charge(ctx, 2);
    CALL(pad_irq_handler_add, r.handler_add);
    move(ctx, a0, s0);
    move(ctx, a1, s1);
    move(ctx, a2, s2);
    move(ctx, a3, s3);
    charge(ctx, 4);
    bios_call(ctx, 0xB0, function, r.driver);
    set(ctx, v0, 1);
    sw(ctx, pad_lib_active_word, ctx->r[v0]);
    epilogue(ctx, frame);
    charge(ctx, 10);
}

}  // namespace

void pad_lib_active_set(CpuContext* ctx) {
    sw(ctx, pad_lib_active_word, ctx->r[a0]);
    charge(ctx, 3);
}

void pad_lib_active_get(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, pad_lib_active_word));
    charge(ctx, 4);
}

FRAME_CHOSEN(pad_lib_init_start, 32, ra, 28, s3, 24, s2, 20, s1, 16, s0, 12);

// a0-a3 for B0h 15h (the pad word address in a1, switched on).
void pad_lib_init_start(CpuContext* ctx) {
    pad_setup(ctx, pad_lib_init_start_frame, 0x15,
              {CHOSEN_CALL(pad_kpatch_clear, 0x8009fb78), CHOSEN_CALL(critical_enter, 0x8009fb80),
               CHOSEN_CALL(pad_kpatch_driver, 0x8009fb88), CHOSEN_CALL(critical_leave, 0x8009fb90),
               CHOSEN_CALL(bios_pad_autoack_set, 0x8009fb98), CHOSEN_CALL(pad_irq_handler_add, 0x8009fba0),
               CHOSEN_REG(0x8009fbc0)});
}

FRAME_CHOSEN(pad_lib_init_8009fbe8, 32, ra, 28, s3, 24, s2, 20, s1, 16, s0, 12);

// a0-a3 for B0h 12h (the two pad buffers).
void pad_lib_init_8009fbe8(CpuContext* ctx) {
    pad_setup(ctx, pad_lib_init_8009fbe8_frame, 0x12,
              {CHOSEN_CALL(pad_kpatch_clear, 0x8009fc08), CHOSEN_CALL(critical_enter, 0x8009fc10),
               CHOSEN_CALL(pad_kpatch_driver, 0x8009fc18), CHOSEN_CALL(critical_leave, 0x8009fc20),
               CHOSEN_CALL(bios_pad_autoack_set, 0x8009fc28), CHOSEN_CALL(pad_irq_handler_add, 0x8009fc30),
               CHOSEN_REG(0x8009fc50)});
}

FRAME_CHOSEN(pad_lib_start_8009fc78, 24, ra, 16);

// Pad buffers on; then the kernel entry the driver patch recorded. Returns 1.
void pad_lib_start_8009fc78(CpuContext* ctx) {
    prologue(ctx, pad_lib_start_8009fc78_frame);
    charge(ctx, 2);
    bios_call(ctx, 0xB0, 0x13, CHOSEN(0x8009fc88));
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(bios_pad_autoack_set, CHOSEN(0x8009fc90));
    charge(ctx, 2);
    CALL(pad_kernel_call_a, 0x8009fc98);
    set(ctx, v0, 1);
    epilogue(ctx, pad_lib_start_8009fc78_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(pad_lib_stop_8009fca8, 24, ra, 16);

// The other recorded kernel entry, pad buffers off, the handler out of its
// queue, the flag cleared. Returns 1.
void pad_lib_stop_8009fca8(CpuContext* ctx) {
    prologue(ctx, pad_lib_stop_8009fca8_frame);
    charge(ctx, 4);
    CALL(pad_kernel_call_b, 0x8009fcb8);
    bios_call(ctx, 0xB0, 0x14, CHOSEN(0x8009fcc4));
    charge(ctx, 2);
    CALL(pad_irq_handler_remove, CHOSEN(0x8009fccc));
    sw(ctx, pad_lib_active_word, 0);
    set(ctx, v0, 1);
    epilogue(ctx, pad_lib_stop_8009fca8_frame);
    charge(ctx, 6);
}

FRAME_CHOSEN(pad_irq_handler_add, 24, ra, 16);

// Fills the handler record and puts it first in priority queue 1, taking it
// out first so that it is never queued twice. The record's link is cleared
// only once it is out: cleared before, it would cut off the handlers queued
// behind it. Returns 1.
void pad_irq_handler_add(CpuContext* ctx) {
    prologue(ctx, pad_irq_handler_add_frame);
    charge(ctx, 4);
    CALL(critical_enter, CHOSEN(0x8009fcf0));
    set(ctx, v0, pad_irq_body_addr);
    sw(ctx, pad_handler_record + 4, ctx->r[v0]);
    set(ctx, v0, pad_irq_test_addr);
    sw(ctx, pad_handler_record + 8, ctx->r[v0]);
    set(ctx, a0, 1);
    set(ctx, a1, pad_handler_record);
    charge(ctx, 10);
    bios_call(ctx, 0xC0, 0x03, CHOSEN(0x8009fd2c));
    sw(ctx, pad_handler_record + 0, 0);
    sw(ctx, pad_handler_record + 12, 0);
    set(ctx, a0, 1);
    set(ctx, a1, pad_handler_record);
    charge(ctx, 5);
    bios_call(ctx, 0xC0, 0x02, CHOSEN(0x8009fd40));
    charge(ctx, 2);
    CALL(critical_leave, CHOSEN(0x8009fd48));
    set(ctx, v0, 1);
    epilogue(ctx, pad_irq_handler_add_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(pad_irq_handler_remove, 24, ra, 16);

// Takes the handler record out of priority queue 1. Returns 1.
void pad_irq_handler_remove(CpuContext* ctx) {
    prologue(ctx, pad_irq_handler_remove_frame);
    charge(ctx, 4);
    CALL(critical_enter, CHOSEN(0x8009fd68));
    set(ctx, a0, 1);
    set(ctx, a1, pad_handler_record);
    charge(ctx, 3);
    bios_call(ctx, 0xC0, 0x03, CHOSEN(0x8009fd7c));
    charge(ctx, 2);
    CALL(critical_leave, CHOSEN(0x8009fd84));
    set(ctx, v0, 1);
    epilogue(ctx, pad_irq_handler_remove_frame);
    charge(ctx, 4);
}

FRAME(pad_irq_body, 16);

// The handler's second function: clears the register at +10 of the block the
// game data names, then counts a stack word down from 10 to -1. Returns 0.
void pad_irq_body(CpuContext* ctx) {
    prologue(ctx, pad_irq_body_frame);
    sh(ctx, lw(ctx, pad_irq_regs_ptr) + 10, 0);
    set(ctx, v0, 10);
    sw(ctx, ctx->r[sp], ctx->r[v0]);
    charge(ctx, 6);
    for (;;) {
        set(ctx, v0, lw(ctx, ctx->r[sp]) - 1);
        sw(ctx, ctx->r[sp], ctx->r[v0]);
        charge(ctx, 5);
        if (ctx->r[v0] == 0xffffffffu) break;
        loop_edge(ctx);
    }
    set(ctx, v0, 0);
    epilogue(ctx, pad_irq_body_frame);
    charge(ctx, 3);
}

// The handler's first function: 1 when bit 0 of the word at A + 4 and bit 0 of
// the word at A are both set (A from the game data); A itself is read only
// when the first bit is set.
void pad_irq_test(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, pad_irq_test_ptr));
    set(ctx, v0, 0);
    charge(ctx, 6);
    if (lw(ctx, ctx->r[v1] + 4) & 1) {
        set(ctx, v0, lw(ctx, ctx->r[v1]) & 1);
        charge(ctx, 3);
    }
    charge(ctx, 2);
}
