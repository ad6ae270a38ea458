// The three BIOS vectors: start-up, call logging and the tables of function
// numbers. Numbers no table lists end the run.
#include "runtime/bios.h"
#include "runtime/bios_calls.h"
#include "runtime/bios_memory.h"
#include "runtime/bios_state.h"
#include "runtime/log.h"

BiosState bios;

using bios_regs::t1;

namespace {

constexpr u32 op_jr_ra = 0x03E00008;

void log_call(char vector, CpuContext* ctx) {
    const u32* r = ctx->r;
    if (log_enabled(log_bios))
        log_line(log_bios, "%c0:%02X a0=%08X a1=%08X a2=%08X ra=%08X", vector, r[t1], r[4], r[5], r[6], r[31]);
    record_event("%c0:%02X a0=%08X a1=%08X ra=%08X sp=%08X", vector, r[t1], r[4], r[5], r[31], r[29]);
}

}  // namespace

void bios_init(CpuContext* ctx) {
    for (BiosEvent& e : bios.events) e = BiosEvent{};
    bios.exit_hook = 0;
    for (u32& head : bios.queue_heads) head = 0;
    ctx->cop0[cop0_sr] = 0x40000401;
    ctx->cop0[cop0_prid] = 2;
    for (u32 vector : {0x800000A0u, 0x800000B0u, 0x800000C0u}) {
        bios_write32(ctx, vector, op_jr_ra);
        bios_write32(ctx, vector + 4, 0);
    }
}

void bios_unimplemented(char vector, u32 function, CpuContext* ctx) {
    fatal_error("BIOS %c0:%02X not implemented (ra=%08X a0=%08X a1=%08X)", vector, function, ctx->r[31], ctx->r[4],
                ctx->r[5]);
}

void bios_a0_call(CpuContext* ctx) {
    log_call('A', ctx);
    switch (ctx->r[t1]) {
        case 0x13: return a0_setjmp(ctx);
        case 0x17: return a0_strcmp(ctx);
        case 0x18: return a0_strncmp(ctx);
        case 0x19: return a0_strcpy(ctx);
        case 0x1B: return a0_strlen(ctx);
        case 0x28: return a0_bzero(ctx);
        case 0x2A: return a0_memcpy(ctx);
        case 0x2B: return a0_memset(ctx);
        case 0x2E: return a0_memchr(ctx);
        case 0x2F: return a0_rand(ctx);
        case 0x30: return a0_srand(ctx);
        case 0x39: return a0_heap_init(ctx);
        case 0x3F: return a0_printf(ctx);
        case 0x44:  // instruction cache flush
        case 0x70:  // card file-system start
        case 0x72:  // removal of the BIOS CD-ROM handlers
            return;
        case 0x49: return a0_gpu_command(ctx);
        case 0xAB:
        case 0xAC: return a0_card_status(ctx);
        default: bios_unimplemented('A', ctx->r[t1], ctx);
    }
}

void bios_b0_call(CpuContext* ctx) {
    // The game polls events in tight loops: the test goes unlogged.
    if (ctx->r[t1] == 0x0B) return b0_event_test(ctx);
    if (ctx->r[t1] == 0x17) {
        const u32* r = ctx->r;
        record_event("B0:%02X a0=%08X a1=%08X ra=%08X sp=%08X", r[t1], r[4], r[5], r[31], r[29]);
        b0_exception_return(ctx);
    }
    log_call('B', ctx);
    switch (ctx->r[t1]) {
        case 0x07: return b0_event_deliver(ctx);
        case 0x08: return b0_event_open(ctx);
        case 0x09: return b0_event_close(ctx);
        case 0x0A: return b0_event_wait(ctx);
        case 0x0C: return b0_event_enable(ctx);
        case 0x0D: return b0_event_disable(ctx);
        case 0x12: return b0_pad_buffers_set(ctx);
        case 0x13: return b0_pad_on(ctx);
        case 0x14: return b0_pad_off(ctx);
        case 0x15: return b0_pad_word_set(ctx);
        case 0x18: return b0_exit_hook_clear(ctx);
        case 0x19: return b0_exit_hook_set(ctx);
        case 0x32: return b0_file_open(ctx);
        case 0x33: return b0_file_seek(ctx);
        case 0x34: return b0_file_read(ctx);
        case 0x35: return b0_file_write(ctx);
        case 0x36: return b0_file_close(ctx);
        case 0x3F: return b0_puts(ctx);
        case 0x41: return b0_card_format(ctx);
        case 0x42: return b0_file_first(ctx);
        case 0x43: return b0_file_next(ctx);
        case 0x45: return b0_file_delete(ctx);
        case 0x4A:  // card driver set-up, start and stop
        case 0x4B:
        case 0x4C: ctx->r[2] = 1; return;
        case 0x4E: return b0_frame_write(ctx);
        case 0x4F: return b0_frame_read(ctx);
        case 0x50: return;  // allow a new card
        // Where the kernel's C0 and B0 tables would be; nothing is kept there.
        case 0x56: ctx->r[2] = 0x674; return;
        case 0x57: ctx->r[2] = 0x874; return;
        case 0x5B: ctx->r[2] = 0; return;  // the pad driver's auto-acknowledge switch
        default: bios_unimplemented('B', ctx->r[t1], ctx);
    }
}

void bios_c0_call(CpuContext* ctx) {
    const u32* r = ctx->r;
    if (log_enabled(log_bios)) log_line(log_bios, "C0:%02X a0=%08X a1=%08X ra=%08X", r[t1], r[4], r[5], r[31]);
    record_event("C0:%02X a0=%08X a1=%08X ra=%08X sp=%08X", r[t1], r[4], r[5], r[31], r[29]);
    switch (ctx->r[t1]) {
        case 0x02: return c0_queue_insert(ctx);
        case 0x03: return c0_queue_remove(ctx);
        case 0x0A: return c0_autoack_swap(ctx);
        default: bios_unimplemented('C', ctx->r[t1], ctx);
    }
}
