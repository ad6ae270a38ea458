#include "game/stream/cd_intr.h"

#include "game/startup/bios_stubs.h"
#include "game/stream/cd_lib_shared.h"
#include "game/stream/cd_lib_words.h"

using namespace kit;
using namespace cdlib;

namespace {

constexpr u32 response_bytes = 8;
constexpr u32 fifo_has_response = 0x20;
constexpr u32 acknowledge_all = 0x07;
constexpr u32 enable_all = 0x07;
constexpr u32 cause_ack = 3;
constexpr u32 cause_error = 5;

void reg_write(CpuContext* ctx, u32 ptr, u32 value) { sb(ctx, lw(ctx, ptr), value); }
u32 reg_read(CpuContext* ctx, u32 ptr) { return lbu(ctx, lw(ctx, ptr)); }

// The handler's local response buffer, in its frame.
u32 local_response(CpuContext* ctx) { return ctx->r[sp] + 16; }

void response_copy(CpuContext* ctx, u32 to) {
    u32 from = local_response(ctx);
    for (u32 i = 0; i < response_bytes; i++) sb(ctx, to + i, lbu(ctx, from + i));
    charge(ctx, 2 * response_bytes);
}

u32 command_entry(CpuContext* ctx, u32 table) { return lw(ctx, table + 4 * lbu(ctx, last_command)); }

}  // namespace

namespace cdlib {

void intr_service(CpuContext* ctx, const ServiceSites& at) {
    for (;;) {
        CALL(cd_intr_handler, at.handler);
        set(ctx, s7, ctx->r[v0]);
        charge(ctx, 2);
        if (ctx->r[s7] == 0) return;
        u32 ready = lw(ctx, ready_callback);
        charge(ctx, 4);
        if ((ctx->r[s7] & 4) && ready != 0) {
            set(ctx, a0, lbu(ctx, ready_status));
            set(ctx, a1, ready_response);
            charge(ctx, 4);
            call_reg(ctx, ready, at.ready);
        }
        u32 sync = lw(ctx, sync_callback);
        charge(ctx, 4);
        if ((ctx->r[s7] & 2) && sync != 0) {
            set(ctx, a0, lbu(ctx, sync_status));
            set(ctx, a1, sync_response);
            charge(ctx, 4);
            call_reg(ctx, sync, at.sync);
        }
        charge(ctx, 1);
        loop_edge(ctx);
    }
}

void timeout_report(CpuContext* ctx, u32 name, const ReportSites& at) {
    set(ctx, a0, text_timeout_line);
    charge(ctx, 2);
    CALL(bios_puts, at.puts);
    sw(ctx, ctx->r[sp] + 16, lw(ctx, status_names + 4 * lbu(ctx, ready_status)));
    set(ctx, a3, lw(ctx, status_names + 4 * lbu(ctx, sync_status)));
    set(ctx, a2, lw(ctx, command_names + 4 * lbu(ctx, last_command)));
    set(ctx, a1, name);
    set(ctx, a0, text_timeout_format);
    charge(ctx, 16);
    CALL(bios_printf, at.printf);
}

void interface_reset_steps(CpuContext* ctx, const ReportSites& at) {
    reg_write(ctx, index_reg_ptr, 1);
    u32 passes = 0;
    charge(ctx, 4);
    while (reg_read(ctx, reg3_ptr) & 7) {
        // A cause that never clears ends after the waits' pass limit.
        if (passes++ > wait_pass_limit) {
            charge(ctx, 3);
            timeout_report(ctx, lw(ctx, wait_name), at);
            break;
        }
        reg_write(ctx, index_reg_ptr, 1);
        reg_write(ctx, reg3_ptr, acknowledge_all);
        reg_write(ctx, reg2_ptr, enable_all);
        charge(ctx, 16);
        loop_edge(ctx);
    }
    sb(ctx, end_status, 0);
    sb(ctx, ready_status, lbu(ctx, end_status));
    sb(ctx, sync_status, 2);
    reg_write(ctx, index_reg_ptr, 0);
    reg_write(ctx, reg3_ptr, 0);
    sw(ctx, lw(ctx, com_delay_ptr), com_delay_normal);
    set(ctx, v0, com_delay_normal);
    charge(ctx, 18);
}

}  // namespace cdlib

// Frame: s0 the error bits, s1 the response length, s2 the cause; the
// response is read into sp + 16..23.
FRAME_CHOSEN(cd_intr_handler, 48, s0, 32, s1, 36, s2, 40, ra, 44);

// One pass over the drive's interrupt state: v0 = 0 nothing pending or an
// unexpected cause, 1 handled, 2 the sync callback is due, 4 the ready
// callback, 6 both.
void cd_intr_handler_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, cd_intr_handler_LABELS)
    prologue(ctx, cd_intr_handler_frame);
    reg_write(ctx, index_reg_ptr, 1);
    set(ctx, s2, reg_read(ctx, reg3_ptr) & 7);
    charge(ctx, 12);
    if (ctx->r[s2] == 0) {
        set(ctx, v0, 0);
        epilogue(ctx, cd_intr_handler_frame);
        charge(ctx, 7);
        return;
    }
    // Settle the cause: two reads in a row that agree.
    for (;;) {
        u32 again = reg_read(ctx, reg3_ptr) & 7;
        charge(ctx, 5);
        if (again == ctx->r[s2]) break;
        set(ctx, s2, reg_read(ctx, reg3_ptr) & 7);
        charge(ctx, 4);
        loop_edge(ctx);
    }
    // The response, at most 8 bytes; the places not read are 0.
    set(ctx, s1, 0);
    charge(ctx, 1);
    for (;;) {
        charge(ctx, 3);
        if (ctx->r[s1] >= response_bytes) break;
        charge(ctx, 4);
        if (!(reg_read(ctx, index_reg_ptr) & fifo_has_response)) break;
        sb(ctx, local_response(ctx) + ctx->r[s1], reg_read(ctx, reg1_ptr));
        set(ctx, s1, ctx->r[s1] + 1);
        charge(ctx, 6);
        loop_edge(ctx);
    }
    for (u32 i = ctx->r[s1]; i < response_bytes; i++) {
        sb(ctx, local_response(ctx) + i, 0);
        charge(ctx, 4);
        loop_edge(ctx);
    }
    reg_write(ctx, index_reg_ptr, 1);
    reg_write(ctx, reg3_ptr, acknowledge_all);
    reg_write(ctx, reg2_ptr, enable_all);
    set(ctx, s0, 0);
    charge(ctx, 13);
    if (ctx->r[s2] != cause_ack || command_entry(ctx, ack_has_status) != 0) {
        u32 status = lbu(ctx, local_response(ctx));
        if (!(lw(ctx, last_status) & shell_open_bit) && (status & shell_open_bit))
            sw(ctx, shell_open_count, lw(ctx, shell_open_count) + 1);
        set(ctx, s0, status & error_bits);
        sw(ctx, last_status, status);
        sw(ctx, last_response_byte1, lbu(ctx, local_response(ctx) + 1));
        charge(ctx, 20);
    }
    charge(ctx, 3);
    if (ctx->r[s2] == cause_error && s32(lw(ctx, debug_level)) > 0) {
        set(ctx, a0, text_error_line);
        charge(ctx, 4);
        CALL(bios_printf, CHOSEN(0x8009857c));
        charge(ctx, 3);
        if (s32(lw(ctx, debug_level)) > 0) {
            set(ctx, a1, command_entry(ctx, command_names));
            set(ctx, a2, lw(ctx, last_status));
            set(ctx, a3, lw(ctx, last_response_byte1));
            set(ctx, a0, text_error_format);
            charge(ctx, 10);
            CALL(bios_printf, CHOSEN(0x800985b8));
        }
    }
    charge(ctx, 2);
    if (ctx->r[s2] > cause_error) {
        set(ctx, a0, text_cause_line);
        charge(ctx, 2);
        CALL(bios_puts, CHOSEN(0x800985d4));
        set(ctx, a1, ctx->r[s2]);
        set(ctx, a0, text_cause_format);
        charge(ctx, 3);
        CALL(bios_printf, CHOSEN(0x800985e4));
        set(ctx, v0, 0);
        epilogue(ctx, cd_intr_handler_frame);
        charge(ctx, 7);
        return;
    }
    {
        u32 target = lw(ctx, cause_table + 4 * (ctx->r[s2] - 1));
        charge(ctx, 7);
        MIPS_DISPATCH(0x80098624, target, cd_intr_handler_LABELS)
    }
MIPS_LABEL(0x80098638)  // acknowledge
    response_copy(ctx, sync_response);
    charge(ctx, 2);
    if (ctx->r[s0] != 0) {
        sb(ctx, sync_status, 5);
        set(ctx, v0, 2);
        charge(ctx, 3);
    } else if (command_entry(ctx, has_complete) != 0) {
        sb(ctx, sync_status, 3);
        set(ctx, v0, 1);
        charge(ctx, 8);
    } else {
        sb(ctx, sync_status, 2);
        set(ctx, v0, 2);
        charge(ctx, 8);
    }
    epilogue(ctx, cd_intr_handler_frame);
    charge(ctx, 7);
    return;
MIPS_LABEL(0x80098738)  // complete
    response_copy(ctx, sync_response);
    sb(ctx, sync_status, ctx->r[s0] != 0 ? 5 : 2);
    set(ctx, v0, 2);
    epilogue(ctx, cd_intr_handler_frame);
    charge(ctx, 12);
    return;
MIPS_LABEL(0x80098784)  // data ready
    response_copy(ctx, ready_response);
    // Error bits in a one-byte response are not taken as an error.
    sb(ctx, ready_status, ctx->r[s0] != 0 && ctx->r[s1] != 1 ? 5 : 1);
    reg_write(ctx, index_reg_ptr, 0);
    reg_write(ctx, reg3_ptr, 0);
    set(ctx, v0, 4);
    epilogue(ctx, cd_intr_handler_frame);
    charge(ctx, 20);
    return;
MIPS_LABEL(0x80098804)  // data end
    sb(ctx, end_status, 4);
    response_copy(ctx, end_response);
    sb(ctx, ready_status, lbu(ctx, end_status));
    response_copy(ctx, ready_response);
    set(ctx, v0, 4);
    epilogue(ctx, cd_intr_handler_frame);
    charge(ctx, 12);
    return;
MIPS_LABEL(0x80098884)  // error
    sb(ctx, ready_status, 5);
    sb(ctx, sync_status, lbu(ctx, ready_status));
    response_copy(ctx, sync_response);
    response_copy(ctx, ready_response);
    set(ctx, v0, 6);
    epilogue(ctx, cd_intr_handler_frame);
    charge(ctx, 12);
}

void cd_intr_handler(CpuContext* ctx) { cd_intr_handler_body(ctx, cd_intr_handler_addr); }
MIPS_ENTRY_COPIES(cd_intr_handler_LABELS)

FRAME_CHOSEN(cd_irq_service, 32, s6, 16, s7, 20, ra, 24);

// IRQ 2: the drive's interrupts handled until none is pending, the index
// register put back as it was found.
void cd_irq_service(CpuContext* ctx) {
    prologue(ctx, cd_irq_service_frame);
    set(ctx, s6, reg_read(ctx, index_reg_ptr) & 3);
    charge(ctx, 10);
    intr_service(ctx, {CHOSEN_CALL(cd_intr_handler, 0x80099a90), CHOSEN_REG(0x80099ac8), CHOSEN_REG(0x80099b00)});
    reg_write(ctx, index_reg_ptr, ctx->r[s6]);
    epilogue(ctx, cd_irq_service_frame);
    charge(ctx, 10);
}

FRAME_CHOSEN(cd_interface_reset, 32, ra, 24);

// Ends every time-out: pending interrupts acknowledged, statuses as after a
// completed command, no data request. v0 = 0x1325.
void cd_interface_reset(CpuContext* ctx) {
    prologue(ctx, cd_interface_reset_frame);
    charge(ctx, 2);
    interface_reset_steps(ctx, {CHOSEN_CALL(bios_puts, 0x80099360), CHOSEN_CALL(bios_printf, 0x800993a0)});
    epilogue(ctx, cd_interface_reset_frame);
    charge(ctx, 3);
}

// a0 = CdAudioMix: the four CD-audio volumes written and applied. v0 = 0.
void cd_audio_mix_write(CpuContext* ctx) {
    u32 mix = ctx->r[a0];
    reg_write(ctx, index_reg_ptr, 2);
    reg_write(ctx, reg2_ptr, lbu(ctx, mix));
    reg_write(ctx, reg3_ptr, lbu(ctx, mix + 1));
    reg_write(ctx, index_reg_ptr, 3);
    reg_write(ctx, reg1_ptr, lbu(ctx, mix + 2));
    reg_write(ctx, reg2_ptr, lbu(ctx, mix + 3));
    reg_write(ctx, reg3_ptr, 0x20);
    set(ctx, v0, 0);
    charge(ctx, 34);
}

// a0 = the parameter count of the drive's test command.
void cd_test_param_count_set(CpuContext* ctx) {
    sw(ctx, test_param_count, ctx->r[a0]);
    charge(ctx, 3);
}
