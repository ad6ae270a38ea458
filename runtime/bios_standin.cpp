// Stand-in until the high-level BIOS lands: every call is reported as not
// implemented, interrupts are left pending.
#include "runtime/bios.h"
#include "runtime/bios_standin.h"

#include "runtime/log.h"

namespace {
[[noreturn]] void not_implemented(CpuContext* ctx, char vector) {
    fatal_error("BIOS %c0:%02X not implemented (ra=%08X a0=%08X a1=%08X)", vector, ctx->r[9] & 0xFF, ctx->r[31],
                ctx->r[4], ctx->r[5]);
}
}  // namespace

void bios_init(CpuContext* ctx) {
    ctx->cop0[12] = 0x40000401;
    ctx->cop0[15] = 2;
}
void bios_a0_call(CpuContext* ctx) { not_implemented(ctx, 'A'); }
void bios_b0_call(CpuContext* ctx) { not_implemented(ctx, 'B'); }
void bios_c0_call(CpuContext* ctx) { not_implemented(ctx, 'C'); }
void bios_vblank(CpuContext*) {}
void bios_pad_buffers_update(CpuContext*) {}
u32 bios_standin_irq_entries = 0;

// Counts the entry; the interrupt stays pending for the game to acknowledge.
void irq_enter(CpuContext*) { bios_standin_irq_entries++; }
