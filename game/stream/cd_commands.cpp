#include "game/stream/cd_commands.h"

#include "game/startup/bios_stubs.h"
#include "game/startup/intr_callbacks.h"
#include "game/startup/vsync_wait.h"
#include "game/stream/cd_intr.h"
#include "game/stream/cd_lib_shared.h"
#include "game/stream/cd_lib_words.h"
#include "game/stream/cd_sync.h"

using namespace kit;
using namespace cdlib;

namespace {

constexpr u32 command_get_status = 1;
constexpr u32 command_set_location = 2;
constexpr u32 command_set_mode = 14;
constexpr u32 attempts = 4;

u32 command_name(CpuContext* ctx, u32 command) { return lw(ctx, command_names + 4 * command); }

// How the three issue routines differ: the result buffer they pass on,
// whether the command's first response is waited for, and whether its
// completion is.
enum class IssueKind { answer, no_wait, completion };

struct IssueSites {
    u32 status_issue, position_issue, command_issue, completion_wait;
};

// Frame: s0 the command, s1 the parameters, s2 the result buffer, s3 the kept
// sync callback, s4 the attempts left.
void issue_with_attempts(CpuContext* ctx, const Frame& frame, IssueKind kind, const IssueSites& at) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, s2, kind == IssueKind::no_wait ? 0 : ctx->r[a2]);
    set(ctx, s3, lw(ctx, sync_callback));
    set(ctx, s4, attempts - 1);
    charge(ctx, 12);
    for (;;) {
        sw(ctx, sync_callback, 0);
        charge(ctx, 6);
        if (ctx->r[s0] != command_get_status && (lw(ctx, last_status) & shell_open_bit)) {
            set(ctx, a0, command_get_status);
            set(ctx, a1, 0);
            set(ctx, a2, 0);
            set(ctx, a3, 0);
            charge(ctx, 4);
            CALL(cd_command_issue, at.status_issue);
        }
        bool failed = false;
        charge(ctx, 6);
        if (ctx->r[s1] != 0 && lw(ctx, needs_pos + 4 * ctx->r[s0]) != 0) {
            set(ctx, a0, command_set_location);
            move(ctx, a1, s1);
            move(ctx, a2, s2);
            set(ctx, a3, 0);
            charge(ctx, 4);
            CALL(cd_command_issue, at.position_issue);
            failed = ctx->r[v0] != 0;
            charge(ctx, 2);
        }
        if (!failed) {
            sw(ctx, sync_callback, ctx->r[s3]);
            move(ctx, a0, s0);
            move(ctx, a1, s1);
            move(ctx, a2, s2);
            set(ctx, a3, kind == IssueKind::no_wait ? 1 : 0);
            charge(ctx, 6);
            CALL(cd_command_issue, at.command_issue);
            charge(ctx, 2);
            if (ctx->r[v0] == 0) break;
        }
        u32 left = ctx->r[s4];
        set(ctx, s4, left - 1);
        charge(ctx, 3);
        if (left == 0) {
            sw(ctx, sync_callback, ctx->r[s3]);
            set(ctx, v0, 0);
            epilogue(ctx, frame);
            charge(ctx, 10);
            return;
        }
        loop_edge(ctx);
    }
    if (kind == IssueKind::completion) {
        set(ctx, a0, 0);
        move(ctx, a1, s2);
        charge(ctx, 3);
        CALL(cd_sync_wait, at.completion_wait);
        set(ctx, v0, ctx->r[v0] == 2 ? 1 : 0);
        charge(ctx, 3);
    } else {
        set(ctx, v0, 1);
        charge(ctx, 1);
    }
    epilogue(ctx, frame);
    charge(ctx, 9);
}

}  // namespace

FRAME_CHOSEN(cd_command, 48, s0, 16, s1, 20, s2, 24, s3, 28, s4, 32, ra, 40);
FRAME_CHOSEN(cd_command_alt, 48, s0, 16, s1, 20, s2, 24, s3, 28, s4, 32, ra, 40);
FRAME_CHOSEN(cd_command_wait, 48, s0, 16, s1, 20, s2, 24, s3, 28, s4, 32, ra, 40);

// a0 = command, a1 = parameter bytes or 0, a2 = 8-byte result buffer or 0:
// up to four attempts, each waiting for the first response. v0 = 1 done, 0
// failed.
void cd_command(CpuContext* ctx) {
    issue_with_attempts(ctx, cd_command_frame, IssueKind::answer,
                        {CHOSEN_CALL(cd_command_issue, 0x80097e6c), CHOSEN_CALL(cd_command_issue, 0x80097eb4),
                         CHOSEN_CALL(cd_command_issue, 0x80097ef0), 0});
}

// a0 = command, a1 = parameter bytes or 0: the command written without
// waiting for its answer. v0 = 1 issued, 0 failed.
void cd_command_alt(CpuContext* ctx) {
    issue_with_attempts(ctx, cd_command_alt_frame, IssueKind::no_wait,
                        {CHOSEN_CALL(cd_command_issue, 0x80097fa8), CHOSEN_CALL(cd_command_issue, 0x80097fec),
                         CHOSEN_CALL(cd_command_issue, 0x80098028), 0});
}

// As cd_command, then waits for the command's completion: v0 = 1 only when it
// completed without error.
void cd_command_wait(CpuContext* ctx) {
    issue_with_attempts(ctx, cd_command_wait_frame, IssueKind::completion,
                        {CHOSEN_CALL(cd_command_issue, 0x800980dc), CHOSEN_CALL(cd_command_issue, 0x80098124),
                         CHOSEN_CALL(cd_command_issue, 0x80098160), CHOSEN_CALL(cd_sync_wait, 0x8009818c)});
}

// Frame: s0 the command, s1 the parameters, s2 the result buffer, s3 "do not
// wait", s6 and s7 the interrupt handling's; the fourth argument of the
// time-out report at sp + 16.
FRAME_CHOSEN(cd_command_issue, 56, s0, 24, s1, 28, s2, 32, s3, 36, s6, 40, s7, 44, ra, 48);

// a0 = command, a1 = parameters or 0, a2 = result buffer or 0, a3 = 0 to wait
// for the first response. v0 = 0 success, -1 error response or time-out, -2
// parameters missing.
void cd_command_issue(CpuContext* ctx) {
    prologue(ctx, cd_command_issue_frame);
    set(ctx, s0, ctx->r[a0] & 0xff);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 14);
    if (s32(lw(ctx, debug_level)) > 1) {
        set(ctx, a1, command_name(ctx, ctx->r[s0]));
        set(ctx, a0, text_command_trace);
        charge(ctx, 6);
        CALL(bios_printf, CHOSEN(0x80098ed8));
    }
    charge(ctx, 5);
    if (lw(ctx, param_count + 4 * ctx->r[s0]) != 0 && ctx->r[s1] == 0) {
        charge(ctx, 4);
        if (s32(lw(ctx, debug_level)) > 0) {
            set(ctx, a1, command_name(ctx, ctx->r[s0]));
            set(ctx, a0, text_no_params);
            charge(ctx, 6);
            CALL(bios_printf, CHOSEN(0x80098f2c));
        }
        set(ctx, v0, u32(-2));
        epilogue(ctx, cd_command_issue_frame);
        charge(ctx, 10);
        return;
    }
    // Let the previous command finish.
    set(ctx, a0, 0);
    set(ctx, a1, 0);
    charge(ctx, 2);
    CALL(cd_sync_wait, CHOSEN(0x80098f48));
    charge(ctx, 2);
    if (ctx->r[s0] == command_set_location) {
        for (u32 i = 0; i < 4; i++) sb(ctx, last_pos + i, lbu(ctx, ctx->r[s1] + i));
        charge(ctx, 9);
    } else if (ctx->r[s0] == command_set_mode) {
        sb(ctx, last_mode, lbu(ctx, ctx->r[s1]));
        charge(ctx, 4);
    }
    sb(ctx, sync_status, 0);
    charge(ctx, 6);
    if (lw(ctx, clears_ready + 4 * ctx->r[s0]) != 0) {
        sb(ctx, ready_status, 0);
        charge(ctx, 1);
    }
    sb(ctx, lw(ctx, index_reg_ptr), 0);
    set(ctx, t0, 0);
    charge(ctx, 8);
    for (;;) {
        charge(ctx, 2);
        if (s32(ctx->r[t0]) >= s32(lw(ctx, param_count + 4 * ctx->r[s0]))) break;
        sb(ctx, lw(ctx, reg2_ptr), lbu(ctx, ctx->r[s1] + ctx->r[t0]));
        set(ctx, t0, ctx->r[t0] + 1);
        charge(ctx, 8);
        loop_edge(ctx);
    }
    sb(ctx, last_command, ctx->r[s0]);
    sb(ctx, lw(ctx, reg1_ptr), ctx->r[s0]);
    charge(ctx, 6);
    if (ctx->r[s3] != 0) {
        set(ctx, v0, 0);
        epilogue(ctx, cd_command_issue_frame);
        charge(ctx, 10);
        return;
    }
    // The first response, with the waits' deadline and pass limit.
    set(ctx, a0, u32(-1));
    charge(ctx, 2);
    CALL(vsync_wait, CHOSEN(0x80099048));
    sw(ctx, wait_deadline, ctx->r[v0] + wait_vblanks);
    sw(ctx, wait_polls, 0);
    sw(ctx, wait_name, name_command_issue);
    charge(ctx, 10);
    bool timed_out = false;
    while (lbu(ctx, sync_status) == 0) {
        set(ctx, a0, u32(-1));
        charge(ctx, 5);
        CALL(vsync_wait, CHOSEN(0x80099084));
        charge(ctx, 4);
        if (s32(lw(ctx, wait_deadline)) < s32(ctx->r[v0])) {
            timed_out = true;
            break;
        }
        u32 polls = lw(ctx, wait_polls);
        sw(ctx, wait_polls, polls + 1);
        charge(ctx, 6);
        if (s32(polls) > s32(wait_pass_limit)) {
            timed_out = true;
            break;
        }
        CALL(intr_state_get, CHOSEN(0x800990c0));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            set(ctx, s6, lbu(ctx, lw(ctx, index_reg_ptr)) & 3);
            charge(ctx, 4);
            intr_service(ctx, {CHOSEN_CALL(cd_intr_handler, 0x800990e0), CHOSEN_REG(0x80099118),
                               CHOSEN_REG(0x80099150)});
            sb(ctx, lw(ctx, index_reg_ptr), ctx->r[s6]);
            charge(ctx, 3);
        }
        loop_edge(ctx);
    }
    if (timed_out) {
        timeout_report(ctx, lw(ctx, wait_name),
                       {CHOSEN_CALL(bios_puts, 0x800991f0), CHOSEN_CALL(bios_printf, 0x80099240)});
        charge(ctx, 1);
        CALL(cd_interface_reset, CHOSEN(0x80099250));
        set(ctx, v0, u32(-1));
        epilogue(ctx, cd_command_issue_frame);
        charge(ctx, 10);
        return;
    }
    charge(ctx, 2);
    if (ctx->r[s2] != 0) {
        for (u32 i = 0; i < 8; i++) sb(ctx, ctx->r[s2] + i, lbu(ctx, sync_response + i));
        charge(ctx, 16);
    }
    set(ctx, v0, lbu(ctx, sync_status) == 5 ? u32(-1) : 0);
    epilogue(ctx, cd_command_issue_frame);
    charge(ctx, 14);
}
