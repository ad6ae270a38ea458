#include "game/startup/pad_kpatch.h"

#include "game/startup/bios_stubs.h"
#include "runtime/log.h"

using namespace kit;

namespace {

constexpr u32 kernel_entry_a = 0x80108708;
constexpr u32 kernel_entry_b = 0x8010870c;
constexpr u32 ra_keep_driver = 0x80108700;
constexpr u32 ra_keep_clear = 0x80108710;
constexpr u32 kernel_ram_end = 0x10000;  // the kernel's 64 KB at the bottom of RAM

// Continues at the kernel entry kept in `word`, as a jump with the caller's ra.
// No kernel code runs from RAM here: an entry inside the kernel's RAM is left
// out, as if its routine returned at once, and v0 keeps its value.
void kernel_entry_continue(CpuContext* ctx, u32 word) {
    set(ctx, t0, lw(ctx, word));
    charge(ctx, 5);
    if ((function_key(ctx->r[t0]) & ram_mask) < kernel_ram_end) {
        if (log_enabled(log_bios))
            log_line(log_bios, "kernel entry %08X not run (ra=%08X)", ctx->r[t0], ctx->r[ra]);
        return;
    }
    jump_reg(ctx, ctx->r[t0], ctx->r[ra]);
}

// P: the BIOS routine of B0h 5Bh, which B0 entry 5Bh names.
u32 pad_driver(CpuContext* ctx, u32 enter_ret, u32 table_ret) {
    charge(ctx, 2);
    CALL(critical_enter, enter_ret);
    bios_call(ctx, 0xB0, 0x57, table_ret);
    charge(ctx, 3);
    return lw(ctx, ctx->r[v0] + 0x16c);
}

void words_zero(CpuContext* ctx, u32 at, u32 count) {
    for (u32 i = 0; i < count; i++) {
        sw(ctx, at + 4 * i, 0);
        charge(ctx, 3);
        if (i + 1 < count) loop_edge(ctx);
    }
}

}  // namespace

void pad_kernel_call_a(CpuContext* ctx) { kernel_entry_continue(ctx, kernel_entry_a); }
void pad_kernel_call_b(CpuContext* ctx) { kernel_entry_continue(ctx, kernel_entry_b); }

// Records the driver's two entries and clears 11 of its words. Leaves the
// critical section entered.
void pad_kpatch_driver(CpuContext* ctx) {
    sw(ctx, ra_keep_driver, ctx->r[ra]);
    u32 driver = pad_driver(ctx, CHOSEN_CALL(critical_enter, 0x8009feb8), CHOSEN_REG(0x8009fec4));
    sw(ctx, kernel_entry_a, driver + 0x884);
    sw(ctx, kernel_entry_b, driver + 0x894);
    charge(ctx, 6);
    words_zero(ctx, driver + 0x594, 11);
    charge(ctx, 2);
    CALL(bios_cache_flush, CHOSEN(0x8009ff08));
    set(ctx, ra, lw(ctx, ra_keep_driver));
    charge(ctx, 4);
}

// Clears 9 words of the driver.
void pad_kpatch_clear(CpuContext* ctx) {
    sw(ctx, ra_keep_clear, ctx->r[ra]);
    u32 driver = pad_driver(ctx, CHOSEN_CALL(critical_enter, 0x8009ff30), CHOSEN_REG(0x8009ff3c));
    words_zero(ctx, driver + 0x62c, 9);
    charge(ctx, 2);
    CALL(bios_cache_flush, CHOSEN(0x8009ff6c));
    charge(ctx, 2);
    CALL(critical_leave, CHOSEN(0x8009ff74));
    set(ctx, ra, lw(ctx, ra_keep_clear));
    charge(ctx, 4);
}
