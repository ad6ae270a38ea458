// The BIOS interrupt entry: the game's handler queues, then the exit hook into
// the game's own dispatcher, and the return from the interrupt (B0h 17h),
// which comes back here from however deep the handlers are.
#include "runtime/bios.h"
#include "runtime/bios_calls.h"
#include "runtime/bios_memory.h"
#include "runtime/bios_registers.h"
#include "runtime/bios_state.h"
#include "runtime/dispatch.h"
#include "runtime/events.h"
#include "runtime/log.h"
#include "runtime/nonlocal.h"

using namespace bios_regs;

namespace {

constexpr u32 handler_stack_gap = 256;

// For priority 0 to 3, each record's first function, then its second when the
// first returned non-zero. The next link is read after the calls.
void run_handler_queues(CpuContext* ctx, u32 interrupted_sp) {
    for (u32 priority = 0; priority < 4; priority++) {
        for (u32 record = bios.queue_heads[priority]; record; record = bios_read32(ctx, record)) {
            u32 second = bios_read32(ctx, record + 4);
            u32 first = bios_read32(ctx, record + 8);
            if (!first) continue;
            ctx->r[sp] = interrupted_sp - handler_stack_gap;
            ctx->r[a0] = 0;
            ctx->r[ra] = 0;
            call_mips(ctx, first);
            if (ctx->r[v0] && second) {
                ctx->r[a0] = ctx->r[v0];
                ctx->r[ra] = 0;
                call_mips(ctx, second);
            }
        }
    }
}

// Resumes the game at the register buffer the exit hook names, as a return
// from its setjmp with 1.
void run_exit_hook(CpuContext* ctx) {
    u32 buf = bios.exit_hook;
    if (!buf) return;
    ctx->r[sp] = bios_read32(ctx, buf + 4);
    ctx->r[fp] = bios_read32(ctx, buf + 8);
    for (u32 i = 0; i < 8; i++) ctx->r[s0 + i] = bios_read32(ctx, buf + 12 + 4 * i);
    ctx->r[gp] = bios_read32(ctx, buf + 44);
    ctx->r[v0] = 1;
    ctx->r[ra] = 0;
    call_mips(ctx, bios_read32(ctx, buf + 0));
}

}  // namespace

bool in_irq_handler() { return bios.in_handler != 0; }

void irq_enter(CpuContext* ctx) {
    if (bios.in_handler) return;
    SavedRegisters saved = registers_save(ctx);
    bios.in_handler = 1;
    record_event("IRQ enter stat=%03X mask=%03X sp=%08X ra=%08X", i_stat, i_mask, ctx->r[sp], ctx->r[ra]);

    // Exception state: push the interrupt-enable stack, clear the exception code.
    u32& sr = ctx->cop0[cop0_sr];
    sr = (sr & ~0x3Fu) | ((sr & 0xF) << 2);
    ctx->cop0[cop0_cause] &= ~0x7Cu;
    ctx->cop0[cop0_epc] = 0;

    u32 depth = sched.check_depth;
    try {
        run_handler_queues(ctx, saved.r[sp]);
        run_exit_hook(ctx);
    } catch (const InterruptReturn&) {
        // Event checks the handlers were inside did not finish: their depth goes too.
        sched.check_depth = depth;
    }

    registers_restore(ctx, saved);
    sr = (sr & ~0xFu) | ((sr >> 2) & 0xF);
    bios.in_handler = 0;
    record_event("IRQ exit sp=%08X", ctx->r[sp]);
    if (irq_line(ctx)) request_event_check(ctx);
}

void b0_exception_return(CpuContext* ctx) {
    if (bios.in_handler) throw InterruptReturn{};
    fatal_error("ReturnFromException outside an exception (ra=%08X)", ctx->r[ra]);
}

void b0_exit_hook_clear(CpuContext*) { bios.exit_hook = 0; }

void b0_exit_hook_set(CpuContext* ctx) { bios.exit_hook = ctx->r[a0]; }
