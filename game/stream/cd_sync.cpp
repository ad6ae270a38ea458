#include "game/stream/cd_sync.h"

#include "game/startup/bios_stubs.h"
#include "game/startup/intr_callbacks.h"
#include "game/startup/vsync_wait.h"
#include "game/stream/cd_intr.h"
#include "game/stream/cd_lib_shared.h"
#include "game/stream/cd_lib_words.h"

using namespace kit;
using namespace cdlib;

namespace {

constexpr u32 data_ready_bit = 0x40;
constexpr u32 request_data = 0x80;
constexpr u32 delay_waited = 0x20000 | 0x943;
constexpr u32 delay_started = 0x21020843;
constexpr u32 one_block = 0x10000;
constexpr u32 start_waited = 0x11000000;
constexpr u32 start_chopped = 0x11400000 | 0x100;

enum class WaitKind { sync, ready, dma };

struct WaitSites {
    u32 count_first, count, state, handler, ready, sync, puts, printf, reset;
};

void response_copy(CpuContext* ctx, u32 from, u32 to) {
    for (u32 i = 0; i < 8; i++) sb(ctx, to + i, lbu(ctx, from + i));
    charge(ctx, 24);
}

// The wait's own test: true with v0 set when the wait has ended.
bool wait_test(CpuContext* ctx, WaitKind kind) {
    switch (kind) {
        case WaitKind::sync: {
            u32 status = lbu(ctx, sync_status);
            charge(ctx, 5);
            if (status != 2 && status != 5) return false;
            sb(ctx, sync_status, 2);
            charge(ctx, 3);
            if (ctx->r[s1] != 0) response_copy(ctx, sync_response, ctx->r[s1]);
            set(ctx, v0, status);
            return true;
        }
        case WaitKind::ready: {
            u32 status = lbu(ctx, end_status);
            u32 response = end_response;
            charge(ctx, 4);
            if (status != 0) {
                sb(ctx, end_status, 0);
            } else {
                status = lbu(ctx, ready_status);
                response = ready_response;
                charge(ctx, 4);
                if (status == 0) return false;
                sb(ctx, ready_status, 0);
            }
            charge(ctx, 3);
            if (ctx->r[s1] != 0) response_copy(ctx, response, ctx->r[s1]);
            set(ctx, v0, status);
            return true;
        }
        case WaitKind::dma:
            charge(ctx, 5);
            if (lw(ctx, lw(ctx, dma3_channel_ptr)) & dma_running) return false;
            set(ctx, v0, 0);
            return true;
    }
    return false;
}

// Frame: s0 "test once", s1 the result buffer, s6 and s7 the interrupt
// handling's; the fourth argument of the time-out report at sp + 16.
void wait_run(CpuContext* ctx, const Frame& frame, WaitKind kind, u32 name, const WaitSites& at) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, a0, u32(-1));
    charge(ctx, 8);
    CALL(vsync_wait, at.count_first);
    sw(ctx, wait_deadline, ctx->r[v0] + wait_vblanks);
    sw(ctx, wait_polls, 0);
    sw(ctx, wait_name, name);
    charge(ctx, 8);
    for (;;) {
        set(ctx, a0, u32(-1));
        charge(ctx, 1);
        CALL(vsync_wait, at.count);
        charge(ctx, 4);
        if (s32(lw(ctx, wait_deadline)) < s32(ctx->r[v0])) break;
        u32 polls = lw(ctx, wait_polls);
        sw(ctx, wait_polls, polls + 1);
        charge(ctx, 6);
        if (s32(polls) > s32(wait_pass_limit)) break;
        if (kind != WaitKind::dma) {
            CALL(intr_state_get, at.state);
            charge(ctx, 2);
            if (ctx->r[v0] != 0) {
                // Inside interrupt handling the drive's interrupt is not
                // dispatched: handle it here.
                set(ctx, s6, lbu(ctx, lw(ctx, index_reg_ptr)) & 3);
                charge(ctx, 4);
                intr_service(ctx, {at.handler, at.ready, at.sync});
                sb(ctx, lw(ctx, index_reg_ptr), ctx->r[s6]);
                charge(ctx, 3);
            }
        }
        if (wait_test(ctx, kind)) {
            epilogue(ctx, frame);
            charge(ctx, 8);
            return;
        }
        charge(ctx, 2);
        if (ctx->r[s0] != 0) {
            set(ctx, v0, kind == WaitKind::dma ? 1 : 0);
            epilogue(ctx, frame);
            charge(ctx, 8);
            return;
        }
        loop_edge(ctx);
    }
    timeout_report(ctx, lw(ctx, wait_name), {at.puts, at.printf});
    charge(ctx, 1);
    CALL(cd_interface_reset, at.reset);
    set(ctx, v0, u32(-1));
    epilogue(ctx, frame);
    charge(ctx, 8);
}

// A transfer's wait for the drive's data (`bit` of the status register) or for
// the channel's end: true when it came; after the waits' pass limit the
// time-out report is printed, the interface reset and false returned. The
// passes are counted in t1.
struct DmaFailSites {
    u32 puts, printf, reset;
};
bool transfer_wait(CpuContext* ctx, bool channel_end, const DmaFailSites& at) {
    set(ctx, t1, 0);
    charge(ctx, 1);
    for (;;) {
        bool came = channel_end ? !(lw(ctx, lw(ctx, dma3_channel_ptr)) & dma_running)
                                : (lbu(ctx, lw(ctx, index_reg_ptr)) & data_ready_bit) != 0;
        charge(ctx, 6);
        if (came) return true;
        u32 passes = ctx->r[t1];
        set(ctx, t1, passes + 1);
        charge(ctx, 3);
        if (passes > wait_pass_limit) break;
        loop_edge(ctx);
    }
    timeout_report(ctx, name_dma_wait, {at.puts, at.printf});
    charge(ctx, 1);
    CALL(cd_interface_reset, at.reset);
    set(ctx, v0, u32(-1));
    return false;
}

void data_request(CpuContext* ctx, u32 delay, u32 com_delay) {
    sb(ctx, lw(ctx, index_reg_ptr), 0);
    sb(ctx, lw(ctx, reg3_ptr), request_data);
    sw(ctx, lw(ctx, delay_reg_ptr), delay);
    sw(ctx, lw(ctx, com_delay_ptr), com_delay);
    u32 control = lw(ctx, dma_control_ptr);
    sw(ctx, control, lw(ctx, control) | dma3_enable);
    sw(ctx, lw(ctx, dma3_addr_ptr), ctx->r[a0]);
    sw(ctx, lw(ctx, dma3_block_ptr), ctx->r[a1] | one_block);
    charge(ctx, 30);
}

}  // namespace

FRAME_CHOSEN(cd_sync_wait, 48, s0, 24, s1, 28, s6, 32, s7, 36, ra, 40);
FRAME_CHOSEN(cd_ready_wait, 48, s0, 24, s1, 28, s6, 32, s7, 36, ra, 40);
FRAME_CHOSEN(cd_data_dma_wait, 48, s0, 24, s1, 28, s6, 32, s7, 36, ra, 40);

// a0 = 0 to wait, non-zero to test once; a1 = 8-byte buffer or 0. v0 = 2
// complete or 5 error (the status then set to 2), 0 when testing and the
// command has not ended, -1 on time-out.
void cd_sync_wait(CpuContext* ctx) {
    wait_run(ctx, cd_sync_wait_frame, WaitKind::sync, name_sync_wait,
             {CHOSEN_CALL(vsync_wait, 0x80098970), CHOSEN_CALL(vsync_wait, 0x80098998),
              CHOSEN_CALL(intr_state_get, 0x800989d0), CHOSEN_CALL(cd_intr_handler, 0x800989f0),
              CHOSEN_REG(0x80098a28), CHOSEN_REG(0x80098a60), CHOSEN_CALL(bios_puts, 0x80098b20),
              CHOSEN_CALL(bios_printf, 0x80098b70), CHOSEN_CALL(cd_interface_reset, 0x80098b80)});
}

// a0, a1 as cd_sync_wait. v0 = the end status (4) or the ready status (1, 4
// or 5) that was pending, each taken when reported; 0 when testing and none
// is; -1 on time-out.
void cd_ready_wait(CpuContext* ctx) {
    wait_run(ctx, cd_ready_wait_frame, WaitKind::ready, name_ready_wait,
             {CHOSEN_CALL(vsync_wait, 0x80098bf0), CHOSEN_CALL(vsync_wait, 0x80098c18),
              CHOSEN_CALL(intr_state_get, 0x80098c50), CHOSEN_CALL(cd_intr_handler, 0x80098c70),
              CHOSEN_REG(0x80098ca8), CHOSEN_REG(0x80098ce0), CHOSEN_CALL(bios_puts, 0x80098de0),
              CHOSEN_CALL(bios_printf, 0x80098e30), CHOSEN_CALL(cd_interface_reset, 0x80098e40)});
}

// a0 = 0 to wait, non-zero to test once. v0 = 0 when DMA channel 3 is idle, 1
// when testing and it still runs, -1 on time-out.
void cd_data_dma_wait(CpuContext* ctx) {
    wait_run(ctx, cd_data_dma_wait_frame, WaitKind::dma, name_dma_wait,
             {CHOSEN_CALL(vsync_wait, 0x8009973c), CHOSEN_CALL(vsync_wait, 0x80099764), 0, 0, 0, 0,
              CHOSEN_CALL(bios_puts, 0x80099820), CHOSEN_CALL(bios_printf, 0x80099850),
              CHOSEN_CALL(cd_interface_reset, 0x80099860)});
}

FRAME_CHOSEN(cd_data_dma_read, 32, ra, 24);

// a0 = RAM address, a1 = words: the drive's sector data moved through DMA
// channel 3, waiting for the data and for the transfer's end. v0 = 0, or -1
// when either never came within the waits' pass limit.
void cd_data_dma_read(CpuContext* ctx) {
    prologue(ctx, cd_data_dma_read_frame);
    data_request(ctx, delay_waited, com_delay_transfer);
    if (!transfer_wait(ctx, false,
                       {CHOSEN_CALL(bios_puts, 0x800998d0), CHOSEN_CALL(bios_printf, 0x800998e0),
                        CHOSEN_CALL(cd_interface_reset, 0x800998e8)})) {
        epilogue(ctx, cd_data_dma_read_frame);
        charge(ctx, 3);
        return;
    }
    sw(ctx, lw(ctx, dma3_channel_ptr), start_waited);
    charge(ctx, 4);
    if (!transfer_wait(ctx, true,
                       {CHOSEN_CALL(bios_puts, 0x80099920), CHOSEN_CALL(bios_printf, 0x80099930),
                        CHOSEN_CALL(cd_interface_reset, 0x80099938)})) {
        epilogue(ctx, cd_data_dma_read_frame);
        charge(ctx, 3);
        return;
    }
    sw(ctx, lw(ctx, com_delay_ptr), com_delay_normal);
    set(ctx, v0, 0);
    epilogue(ctx, cd_data_dma_read_frame);
    charge(ctx, 7);
}

FRAME_CHOSEN(cd_data_dma_start, 32, ra, 24);

// a0 = RAM address, a1 = words: the transfer started once the drive has the
// data; v0 = 0 at once, or -1 when the data never came.
void cd_data_dma_start(CpuContext* ctx) {
    prologue(ctx, cd_data_dma_start_frame);
    data_request(ctx, delay_started, com_delay_normal);
    if (!transfer_wait(ctx, false,
                       {CHOSEN_CALL(bios_puts, 0x800999d0), CHOSEN_CALL(bios_printf, 0x800999e0),
                        CHOSEN_CALL(cd_interface_reset, 0x800999e8)})) {
        epilogue(ctx, cd_data_dma_start_frame);
        charge(ctx, 3);
        return;
    }
    u32 channel = lw(ctx, dma3_channel_ptr);
    sw(ctx, channel, start_chopped);
    lw(ctx, channel);
    set(ctx, v0, 0);
    epilogue(ctx, cd_data_dma_start_frame);
    charge(ctx, 10);
}

FRAME_CHOSEN(cd_sync_wait_public, 24, ra, 16);
FRAME_CHOSEN(cd_ready_wait_public, 24, ra, 16);
FRAME_CHOSEN(cd_data_dma_read_public, 24, ra, 16);
FRAME_CHOSEN(cd_data_dma_start_public, 24, ra, 16);
FRAME_CHOSEN(cd_dma_callback_set, 24, ra, 16);
FRAME_CHOSEN(cd_data_dma_wait_public, 24, ra, 16);

void cd_sync_wait_public(CpuContext* ctx) {
    prologue(ctx, cd_sync_wait_public_frame);
    charge(ctx, 2);
    CALL(cd_sync_wait, CHOSEN(0x80097d9c));
    epilogue(ctx, cd_sync_wait_public_frame);
    charge(ctx, 4);
}

void cd_ready_wait_public(CpuContext* ctx) {
    prologue(ctx, cd_ready_wait_public_frame);
    charge(ctx, 2);
    CALL(cd_ready_wait, CHOSEN(0x80097dbc));
    epilogue(ctx, cd_ready_wait_public_frame);
    charge(ctx, 4);
}

// v0 = 1 when the transfer ended, else 0.
void cd_data_dma_read_public(CpuContext* ctx) {
    prologue(ctx, cd_data_dma_read_public_frame);
    charge(ctx, 2);
    CALL(cd_data_dma_read, CHOSEN(0x800981e0));
    set(ctx, v0, ctx->r[v0] == 0 ? 1 : 0);
    epilogue(ctx, cd_data_dma_read_public_frame);
    charge(ctx, 5);
}

// v0 = 1 when the transfer started, else 0.
void cd_data_dma_start_public(CpuContext* ctx) {
    prologue(ctx, cd_data_dma_start_public_frame);
    charge(ctx, 2);
    CALL(cd_data_dma_start, CHOSEN(0x80098200));
    set(ctx, v0, ctx->r[v0] == 0 ? 1 : 0);
    epilogue(ctx, cd_data_dma_start_public_frame);
    charge(ctx, 5);
}

// a0 = routine run when a channel 3 transfer ends, 0 none; v0 = the previous one.
void cd_dma_callback_set(CpuContext* ctx) {
    prologue(ctx, cd_dma_callback_set_frame);
    move(ctx, a1, a0);
    set(ctx, a0, 3);
    charge(ctx, 4);
    CALL(dma_callback_set, CHOSEN(0x80098224));
    epilogue(ctx, cd_dma_callback_set_frame);
    charge(ctx, 4);
}

void cd_data_dma_wait_public(CpuContext* ctx) {
    prologue(ctx, cd_data_dma_wait_public_frame);
    charge(ctx, 2);
    CALL(cd_data_dma_wait, CHOSEN(0x80098244));
    epilogue(ctx, cd_data_dma_wait_public_frame);
    charge(ctx, 4);
}
