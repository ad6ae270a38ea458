#include "game/startup/pad_lib.h"

#include "game/startup/bios_stubs.h"
#include "game/startup/pad_kpatch.h"

using namespace kit;

namespace {

constexpr u32 pad_handler_record = 0x801086f0;  // next, second function, first function, spare
constexpr u32 pad_irq_regs_ptr = 0x800feeb0;    // game data: a register block (+10 written)
constexpr u32 pad_irq_test_ptr = 0x800feeb4;    // game data: two registers tested

// The set-up shared by both init forms: kernel patches with interrupts off,
// the handler queued, then the BIOS driver call `function` with the caller's
// a0-a3. Calls return to `base` + the offsets below. Returns 1.
void pad_setup(CpuContext* ctx, u32 function, u32 base) {
    frame_alloc(ctx, 32);
    save(ctx, ra, 28);
    save(ctx, s3, 24);
    save(ctx, s2, 20);
    save(ctx, s1, 16);
    save(ctx, s0, 12);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 11);
    CALL(pad_kpatch_clear, base + 0x20);
    charge(ctx, 2);
    CALL(critical_enter, base + 0x28);
    charge(ctx, 2);
    CALL(pad_kpatch_driver, base + 0x30);
    charge(ctx, 2);
    CALL(critical_leave, base + 0x38);
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(bios_pad_autoack_set, base + 0x40);
    charge(ctx, 2);
    CALL(pad_irq_handler_add, base + 0x48);
    move(ctx, a0, s0);
    move(ctx, a1, s1);
    move(ctx, a2, s2);
    move(ctx, a3, s3);
    charge(ctx, 4);
    bios_call(ctx, 0xB0, function, base + 0x68);
    set(ctx, v0, 1);
    sw(ctx, pad_lib_active_word, ctx->r[v0]);
    restore(ctx, ra, 28);
    restore(ctx, s3, 24);
    restore(ctx, s2, 20);
    restore(ctx, s1, 16);
    restore(ctx, s0, 12);
    frame_free(ctx, 32);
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

// a0-a3 for B0h 15h (the pad word address in a1, switched on).
void pad_lib_init_start(CpuContext* ctx) { pad_setup(ctx, 0x15, pad_lib_init_start_addr); }

// a0-a3 for B0h 12h (the two pad buffers).
void pad_lib_init_8009fbe8(CpuContext* ctx) { pad_setup(ctx, 0x12, pad_lib_init_8009fbe8_addr); }

// Pad buffers on; then the kernel entry the driver patch recorded. Returns 1.
void pad_lib_start_8009fc78(CpuContext* ctx) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 16);
    charge(ctx, 2);
    bios_call(ctx, 0xB0, 0x13, 0x8009fc88);
    set(ctx, a0, 0);
    charge(ctx, 2);
    CALL(bios_pad_autoack_set, 0x8009fc90);
    charge(ctx, 2);
    CALL(pad_kernel_call_a, 0x8009fc98);
    set(ctx, v0, 1);
    restore(ctx, ra, 16);
    frame_free(ctx, 24);
    charge(ctx, 4);
}

// The other recorded kernel entry, pad buffers off, the handler out of its
// queue, the flag cleared. Returns 1.
void pad_lib_stop_8009fca8(CpuContext* ctx) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 16);
    charge(ctx, 4);
    CALL(pad_kernel_call_b, 0x8009fcb8);
    bios_call(ctx, 0xB0, 0x14, 0x8009fcc4);
    charge(ctx, 2);
    CALL(pad_irq_handler_remove, 0x8009fccc);
    sw(ctx, pad_lib_active_word, 0);
    set(ctx, v0, 1);
    restore(ctx, ra, 16);
    frame_free(ctx, 24);
    charge(ctx, 6);
}

// Fills the handler record and puts it first in priority queue 1, taking it
// out first so that it is never queued twice. The record's link is cleared
// only once it is out: cleared before, it would cut off the handlers queued
// behind it. Returns 1.
void pad_irq_handler_add(CpuContext* ctx) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 16);
    charge(ctx, 4);
    CALL(critical_enter, 0x8009fcf0);
    set(ctx, v0, pad_irq_body_addr);
    sw(ctx, pad_handler_record + 4, ctx->r[v0]);
    set(ctx, v0, pad_irq_test_addr);
    sw(ctx, pad_handler_record + 8, ctx->r[v0]);
    set(ctx, a0, 1);
    set(ctx, a1, pad_handler_record);
    charge(ctx, 10);
    bios_call(ctx, 0xC0, 0x03, 0x8009fd2c);
    sw(ctx, pad_handler_record + 0, 0);
    sw(ctx, pad_handler_record + 12, 0);
    set(ctx, a0, 1);
    set(ctx, a1, pad_handler_record);
    charge(ctx, 5);
    bios_call(ctx, 0xC0, 0x02, 0x8009fd40);
    charge(ctx, 2);
    CALL(critical_leave, 0x8009fd48);
    set(ctx, v0, 1);
    restore(ctx, ra, 16);
    frame_free(ctx, 24);
    charge(ctx, 4);
}

// Takes the handler record out of priority queue 1. Returns 1.
void pad_irq_handler_remove(CpuContext* ctx) {
    frame_alloc(ctx, 24);
    save(ctx, ra, 16);
    charge(ctx, 4);
    CALL(critical_enter, 0x8009fd68);
    set(ctx, a0, 1);
    set(ctx, a1, pad_handler_record);
    charge(ctx, 3);
    bios_call(ctx, 0xC0, 0x03, 0x8009fd7c);
    charge(ctx, 2);
    CALL(critical_leave, 0x8009fd84);
    set(ctx, v0, 1);
    restore(ctx, ra, 16);
    frame_free(ctx, 24);
    charge(ctx, 4);
}

// The handler's second function: clears the register at +10 of the block the
// game data names, then counts a stack word down from 10 to -1. Returns 0.
void pad_irq_body(CpuContext* ctx) {
    frame_alloc(ctx, 16);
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
    frame_free(ctx, 16);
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
