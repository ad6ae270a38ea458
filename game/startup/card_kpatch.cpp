#include "game/startup/card_kpatch.h"

#include "game/startup/bios_stubs.h"

using namespace kit;

namespace {

constexpr u32 kcode_block = 0x8009ffbc;  // the two routines copied into the kernel, 28 words
constexpr u32 kcode_words = 28;
constexpr u32 kernel_kcode = 0x0000df80;
constexpr u32 kernel_ack_wait = 0xa000dfac;   // the second copied routine, uncached
constexpr u32 kernel_ctrl_write = 0xa000df80; // the first copied routine, uncached
constexpr u32 kernel_resume_word = 0x0000dffc;
constexpr u32 jump_block = 0x800a002c;   // 5 words planted in the exception path
constexpr u32 call_block = 0x800a0040;   // 5 words planted in the pad driver
constexpr u32 handler_words = 0x800a01fc;  // 3 words: the exception handler's own
constexpr u32 ra_keep = 0x80108720;
constexpr u32 ra_keep_stop = 0x80108730;

void words_copy(CpuContext* ctx, u32 from, u32 to, u32 count) {
    for (u32 i = 0; i < count; i++) {
        sw(ctx, to + 4 * i, lw(ctx, from + 4 * i));
        charge(ctx, 5);
        if (i + 1 < count) loop_edge(ctx);
    }
}

// The kernel's table through B0h `function` (56h: the C0 table, 57h: the B0
// table), after entering the critical section; `ret` is the table call's.
u32 kernel_table(CpuContext* ctx, u32 function, u32 enter_ret, u32 ret) {
    charge(ctx, 2);
    CALL(critical_enter, enter_ret);
    bios_call(ctx, 0xB0, function, ret);
    return ctx->r[v0];
}

// Where the exception handler's routine to patch lies: H is C0 entry 6, and
// two of H's instruction words hold the routine's address in halves.
u32 exception_routine(CpuContext* ctx, u32 c0_table) {
    u32 handler = lw(ctx, c0_table + 0x18);
    charge(ctx, 8);
    return (lw(ctx, handler + 0x70) << 16) + (lw(ctx, handler + 0x74) & 0xffff);
}

}  // namespace

// Copied to kernel 0xdf80; v0 = bits to set, v1 = I/O base.
void card_kcode_ctrl_write(CpuContext* ctx) {
    set(ctx, t8, ctx->r[v0] | lhu(ctx, ctx->r[v1] + 10));
    set(ctx, t9, ctx->r[t8] | 0x12);
    sh(ctx, ctx->r[v1] + 10, ctx->r[t9]);
    set(ctx, t0, 39);
    charge(ctx, 6);
    for (;;) {
        charge(ctx, 2);
        if (ctx->r[t0] == 0) break;
        set(ctx, t0, ctx->r[t0] - 1);
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// Copied to kernel 0xdfac; v1 = I/O base. Returns at once unless bit 7 of the
// word at v1 + 0x1074 is set; then waits while bit 7 at v1 + 0x1044 is set and
// goes on at the address the exception patch stored in 0xdffc.
void card_kcode_ack_wait(CpuContext* ctx) {
    charge(ctx, 4);
    if ((lw(ctx, ctx->r[v1] + 0x1074) & 0x80) == 0) {
        charge(ctx, 2);
        return;
    }
    for (;;) {
        charge(ctx, 4);
        if ((lw(ctx, ctx->r[v1] + 0x1044) & 0x80) == 0) break;
        loop_edge(ctx);
    }
    set(ctx, k0, lw(ctx, kernel_resume_word));
    charge(ctx, 4);
    jump_reg(ctx, ctx->r[k0], ctx->r[ra]);
}

// Planted in the exception path: continues at the copied wait routine.
void card_kcode_jump(CpuContext* ctx) {
    set(ctx, k0, kernel_ack_wait);
    charge(ctx, 4);
    jump_reg(ctx, ctx->r[k0], ctx->r[ra]);
}

// Planted in the pad driver: calls the copied control write, then runs on into
// the code that follows it in the executable (card_kpatch_exception).
void card_kcode_call(CpuContext* ctx) {
    set(ctx, k0, kernel_ctrl_write);
    charge(ctx, 4);
    call_reg(ctx, ctx->r[k0], 0x800a0050);
    charge(ctx, 1);
    card_kpatch_exception(ctx);
}

// Plants the jump to the copied wait routine in the routine that the
// exception handler names, and records where the wait goes on. Leaves the
// critical section entered.
void card_kpatch_exception(CpuContext* ctx) {
    sw(ctx, ra_keep, ctx->r[ra]);
    u32 table = kernel_table(ctx, 0x56, CHOSEN_CALL(critical_enter, 0x800a0068), CHOSEN_REG(0x800a0074));
    u32 site = exception_routine(ctx, table) + 0x28;
    words_copy(ctx, jump_block, site, 5);
    sw(ctx, kernel_resume_word, site + 20);
    charge(ctx, 4);
    CALL(bios_cache_flush, CHOSEN(0x800a00d4));
    set(ctx, ra, lw(ctx, ra_keep));
    charge(ctx, 4);
}

// Plants the call of the copied control write in the pad driver routine that
// B0 entry 5Bh names. Leaves the critical section entered.
void card_kpatch_driver(CpuContext* ctx) {
    sw(ctx, ra_keep, ctx->r[ra]);
    u32 table = kernel_table(ctx, 0x57, CHOSEN_CALL(critical_enter, 0x800a00fc), CHOSEN_REG(0x800a0108));
    u32 driver = lw(ctx, table + 0x16c);
    charge(ctx, 4);
    words_copy(ctx, call_block, driver + 0x9c8, 5);
    charge(ctx, 2);
    CALL(bios_cache_flush, CHOSEN(0x800a0144));
    set(ctx, ra, lw(ctx, ra_keep));
    charge(ctx, 4);
}

// Copies the two routines into kernel RAM at 0xdf80.
void card_kcode_copy(CpuContext* ctx) {
    charge(ctx, 4);
    words_copy(ctx, kcode_block, kernel_kcode, kcode_words);
    charge(ctx, 2);
}

// Puts the exception handler's own three words back.
void card_kpatch_stop(CpuContext* ctx) {
    sw(ctx, ra_keep_stop, ctx->r[ra]);
    u32 table = kernel_table(ctx, 0x56, CHOSEN_CALL(critical_enter, 0x800a01a0), CHOSEN_REG(0x800a01ac));
    u32 handler = lw(ctx, table + 0x18);
    charge(ctx, 4);
    words_copy(ctx, handler_words, handler + 0x70, 3);
    charge(ctx, 2);
    CALL(bios_cache_flush, CHOSEN(0x800a01e0));
    charge(ctx, 2);
    CALL(critical_leave, CHOSEN(0x800a01e8));
    set(ctx, ra, lw(ctx, ra_keep_stop));
    charge(ctx, 4);
}
