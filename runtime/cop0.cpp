#include "runtime/cop0.h"

#include "runtime/events.h"
#include "runtime/log.h"
#include "runtime/memory.h"

namespace {

constexpr u32 sr_interrupts = 0x401;  // IEc and the interrupt line 2 mask
constexpr u32 sr_isolate_cache = 1u << 16;
constexpr u32 cause_pending = 0x400;

bool irq_pending() { return (i_stat & i_mask) != 0; }

void check_if_deliverable(CpuContext* ctx) {
    if (irq_deliverable(ctx)) request_event_check(ctx);
}

}  // namespace

u32 cop0_read(CpuContext* ctx, u32 reg) {
    reg &= 31;
    if (reg == cop0_cause) return (ctx->cop0[cop0_cause] & ~cause_pending) | (irq_pending() ? cause_pending : 0);
    return ctx->cop0[reg];
}

void cop0_write(CpuContext* ctx, u32 reg, u32 value) {
    reg &= 31;
    ctx->cop0[reg] = value;
    if (reg != cop0_sr) return;
    slow_path_flags = (slow_path_flags & ~u32(slow_cache_isolated)) | ((value & sr_isolate_cache) ? u32(slow_cache_isolated) : 0u);
    check_if_deliverable(ctx);
}

void cop0_rfe(CpuContext* ctx) {
    u32 sr = ctx->cop0[cop0_sr];
    ctx->cop0[cop0_sr] = (sr & ~0xFu) | ((sr >> 2) & 0xF);
    check_if_deliverable(ctx);
}

void mips_syscall(CpuContext* ctx, u32 pc) {
    u32 code = ctx->r[4];
    u32& sr = ctx->cop0[cop0_sr];
    if (code == 1) {
        ctx->r[2] = (sr & sr_interrupts) == sr_interrupts ? 1 : 0;
        reg_shadow[2].w = 0;
        sr &= ~sr_interrupts;
    } else if (code == 2) {
        sr |= sr_interrupts;
        if (irq_pending()) request_event_check(ctx);
    } else if (log_enabled(log_core)) {
        log_line(log_core, "syscall(%u) at %08X ignored", code, pc);
    }
}

void mips_break(CpuContext* ctx, u32 pc, u32 code) {
    if (log_enabled(log_core)) log_line(log_core, "break %u at %08X (ra=%08X)", code, pc, ctx->r[31]);
}
