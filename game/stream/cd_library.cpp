#include "game/stream/cd_library.h"

#include "game/startup/bios_stubs.h"
#include "game/startup/intr_callbacks.h"
#include "game/stream/cd_commands.h"
#include "game/stream/cd_intr.h"
#include "game/stream/cd_lib_shared.h"
#include "game/stream/cd_lib_words.h"
#include "game/stream/cd_sync.h"

using namespace kit;
using namespace cdlib;

namespace {

constexpr u32 start_attempts = 5;
constexpr u32 cd_interrupt = 2;
constexpr u32 spec_sync = 0x20;
constexpr u32 spec_ready = 0x40;
constexpr u32 command_names_count = 28;
constexpr u32 status_names_count = 7;
constexpr u32 full_volume = 0x3fff;
constexpr u32 spu_on_with_cd = 0xc001;

// Setters of a library word: a0 stored, the previous value in v0.
void word_swap(CpuContext* ctx, u32 word) {
    set(ctx, v0, lw(ctx, word));
    sw(ctx, word, ctx->r[a0]);
    charge(ctx, 5);
}

void event_deliver(CpuContext* ctx, const Frame& frame, u32 spec, u32 ret) {
    prologue(ctx, frame);
    set(ctx, a0, event_class);
    set(ctx, a1, spec);
    charge(ctx, 5);
    CALL(bios_event_deliver, ret);
    epilogue(ctx, frame);
    charge(ctx, 3);
}

void name_get(CpuContext* ctx, u32 table, u32 count) {
    u32 n = ctx->r[a0] & 0xff;
    set(ctx, v0, n < count ? lw(ctx, table + 4 * n) : text_unknown_name);
    charge(ctx, 8);
}

// a0-a3 for a command issued without parameters, waiting for its answer.
void plain_command(CpuContext* ctx, u32 command) {
    set(ctx, a0, command);
    set(ctx, a1, 0);
    set(ctx, a2, 0);
    set(ctx, a3, 0);
    charge(ctx, 4);
}

void callbacks_clear(CpuContext* ctx) {
    sw(ctx, ready_callback, 0);
    sw(ctx, sync_callback, 0);
    sw(ctx, last_response_byte1, 0);
    sw(ctx, last_status, 0);
    charge(ctx, 4);
}

}  // namespace

FRAME_CHOSEN(cd_library_start, 24, s0, 16, ra, 20);

// Starts the drive, at most five attempts, and installs the default
// callbacks. v0 = 1 started, 0 failed.
void cd_library_start(CpuContext* ctx) {
    prologue(ctx, cd_library_start_frame);
    set(ctx, s0, start_attempts - 1);
    charge(ctx, 4);
    for (;;) {
        set(ctx, a0, 1);
        charge(ctx, 1);
        CALL(cd_drive_start, CHOSEN(0x80097b68));
        u32 left = ctx->r[s0];
        set(ctx, s0, left - 1);
        charge(ctx, 4);
        if (ctx->r[v0] == 1) break;
        if (left == 0) {
            set(ctx, a0, text_start_failed);
            charge(ctx, 2);
            CALL(bios_printf, CHOSEN(0x80097b84));
            set(ctx, v0, 0);
            epilogue(ctx, cd_library_start_frame);
            charge(ctx, 5);
            return;
        }
        loop_edge(ctx);
    }
    set(ctx, a0, cd_sync_event_deliver_addr);
    charge(ctx, 2);
    CALL(cd_sync_callback_set, CHOSEN(0x80097b98));
    set(ctx, a0, cd_ready_event_deliver_addr);
    charge(ctx, 2);
    CALL(cd_ready_callback_set, CHOSEN(0x80097ba4));
    set(ctx, a0, cd_read_end_event_deliver_addr);
    charge(ctx, 2);
    CALL(cd_read_callback_set, CHOSEN(0x80097bb0));
    set(ctx, a0, 0);
    charge(ctx, 1);
    CALL(cd_read_flags_set, CHOSEN(0x80097bb8));
    set(ctx, v0, 1);
    epilogue(ctx, cd_library_start_frame);
    charge(ctx, 5);
}

FRAME_CHOSEN(cd_sync_event_deliver, 24, ra, 16);
FRAME_CHOSEN(cd_ready_event_deliver, 24, ra, 16);
FRAME_CHOSEN(cd_read_end_event_deliver, 24, ra, 16);

void cd_sync_event_deliver(CpuContext* ctx) {
    event_deliver(ctx, cd_sync_event_deliver_frame, spec_sync, CHOSEN_CALL(bios_event_deliver, 0x80097be8));
}
void cd_ready_event_deliver(CpuContext* ctx) {
    event_deliver(ctx, cd_ready_event_deliver_frame, spec_ready, CHOSEN_CALL(bios_event_deliver, 0x80097c10));
}
void cd_read_end_event_deliver(CpuContext* ctx) {
    event_deliver(ctx, cd_read_end_event_deliver_frame, spec_ready, CHOSEN_CALL(bios_event_deliver, 0x80097c38));
}

void cd_last_status_get(CpuContext* ctx) {
    set(ctx, v0, lbu(ctx, last_status));
    charge(ctx, 4);
}
void cd_last_mode_get(CpuContext* ctx) {
    set(ctx, v0, lbu(ctx, last_mode));
    charge(ctx, 4);
}
void cd_last_command_get(CpuContext* ctx) {
    set(ctx, v0, lbu(ctx, last_command));
    charge(ctx, 4);
}
void cd_last_pos_get(CpuContext* ctx) {
    set(ctx, v0, last_pos);
    charge(ctx, 3);
}

FRAME_CHOSEN(cd_drive_start, 24, s0, 16, ra, 20);

// a0 = mode: 2 installs the handler only; 1 starts the drive with CD audio,
// any other value without. v0 = 1 success, 0 failure.
void cd_drive_start(CpuContext* ctx) {
    prologue(ctx, cd_drive_start_frame);
    move(ctx, s0, a0);
    charge(ctx, 6);
    if (ctx->r[s0] == 2) {
        CALL(cd_handler_install, CHOSEN(0x80097cac));
        set(ctx, v0, 1);
        epilogue(ctx, cd_drive_start_frame);
        charge(ctx, 6);
        return;
    }
    CALL(cd_drive_init, CHOSEN(0x80097cb8));
    charge(ctx, 2);
    if (ctx->r[v0] == 0 && ctx->r[s0] == 1) {
        charge(ctx, 2);
        CALL(cd_audio_init, CHOSEN(0x80097cd0));
    }
    set(ctx, v0, ctx->r[v0] == 0 ? 1 : 0);
    epilogue(ctx, cd_drive_start_frame);
    charge(ctx, 7);
}

FRAME_CHOSEN(cd_interface_reset_public, 24, ra, 16);

void cd_interface_reset_public(CpuContext* ctx) {
    prologue(ctx, cd_interface_reset_public_frame);
    charge(ctx, 2);
    CALL(cd_interface_reset, CHOSEN(0x80097d04));
    epilogue(ctx, cd_interface_reset_public_frame);
    charge(ctx, 4);
}

void cd_debug_level_set(CpuContext* ctx) { word_swap(ctx, debug_level); }
void cd_sync_callback_set(CpuContext* ctx) { word_swap(ctx, sync_callback); }
void cd_ready_callback_set(CpuContext* ctx) { word_swap(ctx, ready_callback); }
void cd_read_callback_set(CpuContext* ctx) { word_swap(ctx, read_end_callback); }
void cd_read_flags_set(CpuContext* ctx) { word_swap(ctx, read_flags); }

// a0 = command number (low byte): its trace name.
void cd_command_name_get(CpuContext* ctx) { name_get(ctx, command_names, command_names_count); }
// a0 = status value (low byte): its trace name.
void cd_status_name_get(CpuContext* ctx) { name_get(ctx, status_names, status_names_count); }

FRAME_CHOSEN(cd_audio_mix_write_public, 24, ra, 16);

// a0 = CdAudioMix. v0 = 1.
void cd_audio_mix_write_public(CpuContext* ctx) {
    prologue(ctx, cd_audio_mix_write_public_frame);
    charge(ctx, 2);
    CALL(cd_audio_mix_write, CHOSEN(0x800981c0));
    set(ctx, v0, 1);
    epilogue(ctx, cd_audio_mix_write_public_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(cd_audio_init, 8);

// CD audio on at full input volume in the SPU (the main volume too when both
// read 0) and the drive's mix {0x80, 0, 0x80, 0} applied. v0 = 0.
void cd_audio_init(CpuContext* ctx) {
    prologue(ctx, cd_audio_init_frame);
    u32 spu = lw(ctx, spu_regs_ptr);
    charge(ctx, 5);
    if (lhu(ctx, spu + 0x1b8) == 0 && lhu(ctx, spu + 0x1ba) == 0) {
        sh(ctx, spu + 0x180, full_volume);
        sh(ctx, spu + 0x182, full_volume);
        charge(ctx, 6);
    }
    sh(ctx, spu + 0x1b0, full_volume);
    sh(ctx, spu + 0x1b2, full_volume);
    sh(ctx, spu + 0x1aa, spu_on_with_cd);
    u32 mix = ctx->r[sp];
    sb(ctx, mix, 0x80);
    sb(ctx, mix + 1, 0);
    sb(ctx, mix + 2, 0x80);
    sb(ctx, mix + 3, 0);
    sb(ctx, lw(ctx, index_reg_ptr), 2);
    sb(ctx, lw(ctx, reg2_ptr), lbu(ctx, mix));
    sb(ctx, lw(ctx, reg3_ptr), lbu(ctx, mix + 1));
    sb(ctx, lw(ctx, index_reg_ptr), 3);
    sb(ctx, lw(ctx, reg1_ptr), lbu(ctx, mix + 2));
    sb(ctx, lw(ctx, reg2_ptr), lbu(ctx, mix + 3));
    sb(ctx, lw(ctx, reg3_ptr), 0x20);
    set(ctx, v0, 0);
    epilogue(ctx, cd_audio_init_frame);
    charge(ctx, 48);
}

FRAME_CHOSEN(cd_handler_install, 24, ra, 16);

// Clears the callbacks and the last status and installs cd_irq_service for IRQ 2.
void cd_handler_install(CpuContext* ctx) {
    prologue(ctx, cd_handler_install_frame);
    callbacks_clear(ctx);
    charge(ctx, 2);
    CALL(intr_callbacks_init, CHOSEN(0x800994f8));
    set(ctx, a0, cd_interrupt);
    set(ctx, a1, cd_irq_service_addr);
    charge(ctx, 4);
    CALL(intr_handler_set, CHOSEN(0x80099510));
    epilogue(ctx, cd_handler_install_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(cd_drive_init, 32, ra, 24);

// The banner, the library's state cleared, the handler installed, the
// interface reset and commands 1 (twice with the shell open), 10 and 12
// issued. v0 = 0 when the drive completed them, else -1.
void cd_drive_init(CpuContext* ctx) {
    prologue(ctx, cd_drive_init_frame);
    set(ctx, a0, text_banner_line);
    charge(ctx, 4);
    CALL(bios_puts, CHOSEN(0x80099540));
    set(ctx, a1, banner_argument);
    set(ctx, a0, text_banner_format);
    charge(ctx, 4);
    CALL(bios_printf, CHOSEN(0x80099554));
    sb(ctx, last_command, 0);
    sb(ctx, last_mode, 0);
    callbacks_clear(ctx);
    charge(ctx, 2);
    CALL(intr_callbacks_init, CHOSEN(0x80099578));
    set(ctx, a0, cd_interrupt);
    set(ctx, a1, cd_irq_service_addr);
    charge(ctx, 4);
    CALL(intr_handler_set, CHOSEN(0x8009958c));
    interface_reset_steps(ctx, {CHOSEN_CALL(bios_puts, 0x800995c0), CHOSEN_CALL(bios_printf, 0x800995f0)});
    plain_command(ctx, 1);
    CALL(cd_command_issue, CHOSEN(0x80099640));
    charge(ctx, 4);
    if (lw(ctx, last_status) & shell_open_bit) {
        plain_command(ctx, 1);
        CALL(cd_command_issue, CHOSEN(0x80099664));
    }
    plain_command(ctx, 10);
    CALL(cd_command_issue, CHOSEN(0x80099680));
    charge(ctx, 2);
    if (ctx->r[v0] == 0) {
        plain_command(ctx, 12);
        CALL(cd_command_issue, CHOSEN(0x800996a0));
        charge(ctx, 2);
        if (ctx->r[v0] == 0) {
            set(ctx, a0, 0);
            set(ctx, a1, 0);
            charge(ctx, 2);
            CALL(cd_sync_wait, CHOSEN(0x800996c4));
            set(ctx, v0, ctx->r[v0] == 2 ? 0 : u32(-1));
            epilogue(ctx, cd_drive_init_frame);
            charge(ctx, 6);
            return;
        }
    }
    set(ctx, v0, u32(-1));
    epilogue(ctx, cd_drive_init_frame);
    charge(ctx, 4);
}
