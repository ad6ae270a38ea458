#include "game/stream/cd_reads.h"

#include "game/startup/bios_stubs.h"
#include "game/startup/vsync_wait.h"
#include "game/stream/cd_commands.h"
#include "game/stream/cd_lib_words.h"
#include "game/stream/cd_library.h"
#include "game/stream/cd_sync.h"

using namespace kit;
using namespace cdlib;

namespace {

constexpr u32 read_time_limit = 1200;  // vertical blanks from the read's start
constexpr u32 stall_limit = 60;        // vertical blanks without a sector
constexpr u32 whole_sector_bit = 0x20;
constexpr u32 sector_size_bits = 0x30;
constexpr u32 data_words = 512;          // the 2,048 data bytes
constexpr u32 whole_sector_words = 585;  // 2,340 bytes from the header on
constexpr u32 form2_words = 582;         // 2,328 bytes from the header on
constexpr u32 header_words = 3;
constexpr u32 busy_bits = 0xe0;  // playing, seeking or reading
constexpr u32 ready_data = 1;
constexpr u32 end_complete = 2;
constexpr u32 end_failed = 5;
constexpr u32 cmd_status = 1;
constexpr u32 cmd_set_location = 2;
constexpr u32 cmd_read = 6;
constexpr u32 cmd_pause = 9;
constexpr u32 cmd_set_mode = 14;

bool dma_mode(CpuContext* ctx) { return (lw(ctx, read_flags) & 1) != 0; }

// Whether more than `limit` vertical blanks have passed since the frame word
// `since` (the count in v0, as vsync_wait(-1) left it).
bool past(CpuContext* ctx, u32 since, u32 limit) {
    charge(ctx, 4);
    return s32(ctx->r[v0]) > s32(lw(ctx, since) + limit);
}

void vblank_count(CpuContext* ctx, u32 ret) {
    set(ctx, a0, 0xffffffffu);
    charge(ctx, 1);
    kit::call(ctx, vsync_wait_addr, vsync_wait, ret);
}

void set_callback(CpuContext* ctx, u32 callee_addr, NativeFn callee, u32 value, u32 ret) {
    set(ctx, a0, value);
    charge(ctx, 2);
    kit::call(ctx, callee_addr, callee, ret);
}

// The drive paused without waiting (command 9 through cd_command_alt).
void pause_now(CpuContext* ctx, u32 ret) {
    set(ctx, a0, cmd_pause);
    set(ctx, a1, 0);
    charge(ctx, 2);
    kit::call(ctx, cd_command_alt_addr, cd_command_alt, ret);
}

// The return addresses of a read's end: the three setters, the pause and the
// end callback.
struct EndSites {
    u32 sync, ready, dma, pause, callback;
};

// The callbacks the read found put back, the drive paused and the end
// callback, when there is one, told `how` with `response`.
void read_end(CpuContext* ctx, u32 how, u32 response, const EndSites& at) {
    set_callback(ctx, cd_sync_callback_set_addr, cd_sync_callback_set, lw(ctx, read_saved_sync), at.sync);
    set_callback(ctx, cd_ready_callback_set_addr, cd_ready_callback_set, lw(ctx, read_saved_ready), at.ready);
    charge(ctx, 3);
    if (dma_mode(ctx)) set_callback(ctx, cd_dma_callback_set_addr, cd_dma_callback_set, lw(ctx, read_saved_dma), at.dma);
    pause_now(ctx, at.pause);
    const u32 callback = lw(ctx, read_end_callback);
    charge(ctx, 3);
    if (callback == 0) return;
    set(ctx, a0, how);
    set(ctx, a1, response);
    charge(ctx, 3);
    call_reg(ctx, callback, at.callback);
}

// One sector counted as arrived: the write pointer past its data.
void sector_counted(CpuContext* ctx) {
    sw(ctx, read_write_ptr, lw(ctx, read_write_ptr) + 4 * lw(ctx, read_sector_words));
    sw(ctx, read_remaining, lw(ctx, read_remaining) - 1);
    sw(ctx, read_next_sector, lw(ctx, read_next_sector) + 1);
    charge(ctx, 12);
}

}  // namespace

FRAME_CHOSEN(cd_read, 24, ra, 16);

// a0 = sectors, a1 = buffer, a2 = mode: the read started at the position of
// the last set-location command, the sync and ready callbacks (and in DMA
// mode the channel 3 callback) kept for its end. v0 = 1 started, 0 not.
void cd_read(CpuContext* ctx) {
    prologue(ctx, cd_read_frame);
    const u32 mode = ctx->r[a2];
    const u32 size_bits = mode & sector_size_bits;
    sw(ctx, read_mode, mode);
    sw(ctx, read_sector_words, size_bits == 0 ? data_words : size_bits == 0x20 ? whole_sector_words : form2_words);
    sw(ctx, read_mode, mode | whole_sector_bit);
    sw(ctx, read_buffer, ctx->r[a1]);
    sw(ctx, read_count, ctx->r[a0]);
    charge(ctx, 16);
    set_callback(ctx, cd_sync_callback_set_addr, cd_sync_callback_set, 0, CHOSEN_CALL(cd_sync_callback_set, 0x8009aac4));
    sw(ctx, read_saved_sync, ctx->r[v0]);
    set_callback(ctx, cd_ready_callback_set_addr, cd_ready_callback_set, 0,
                 CHOSEN_CALL(cd_ready_callback_set, 0x8009aad4));
    sw(ctx, read_saved_ready, ctx->r[v0]);
    charge(ctx, 4);
    if (dma_mode(ctx)) {
        set_callback(ctx, cd_dma_callback_set_addr, cd_dma_callback_set, 0, CHOSEN_CALL(cd_dma_callback_set, 0x8009aaf0));
        sw(ctx, read_saved_dma, ctx->r[v0]);
    }
    vblank_count(ctx, CHOSEN_CALL(vsync_wait, 0x8009ab04));
    sw(ctx, read_start_frame, ctx->r[v0]);
    charge(ctx, 4);
    if (lw(ctx, last_status) & busy_bits) {
        set(ctx, a0, cmd_pause);
        set(ctx, a1, 0);
        set(ctx, a2, 0);
        charge(ctx, 3);
        CALL(cd_command_wait, CHOSEN(0x8009ab2c));
    }
    set(ctx, a0, 0);
    charge(ctx, 1);
    CALL(cd_read_start, CHOSEN(0x8009ab48));
    set(ctx, v0, s32(ctx->r[v0]) > 0 ? 1 : 0);
    epilogue(ctx, cd_read_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(cd_read_start, 32, s0, 16, ra, 24);

// a0 = 0 first start, 1 restart: the drive positioned (again on a restart),
// its mode set when it differs, the ready callback installed and the read
// command sent. v0 = the sectors to come, -1 when the shell is open or a
// command failed.
void cd_read_start(CpuContext* ctx) {
    prologue(ctx, cd_read_start_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    set_callback(ctx, cd_sync_callback_set_addr, cd_sync_callback_set, 0, CHOSEN_CALL(cd_sync_callback_set, 0x8009a804));
    set_callback(ctx, cd_ready_callback_set_addr, cd_ready_callback_set, 0,
                 CHOSEN_CALL(cd_ready_callback_set, 0x8009a810));
    charge(ctx, 3);
    if (dma_mode(ctx))
        set_callback(ctx, cd_dma_callback_set_addr, cd_dma_callback_set, 0, CHOSEN_CALL(cd_dma_callback_set, 0x8009a828));
    auto failed = [&] {
        sw(ctx, read_remaining, 0xffffffffu);
        set(ctx, v0, 0xffffffffu);
        epilogue(ctx, cd_read_start_frame);
        charge(ctx, 6);
    };
    charge(ctx, 3);
    if (lw(ctx, last_status) & shell_open_bit) {
        vblank_count(ctx, CHOSEN_CALL(vsync_wait, 0x8009a844));
        charge(ctx, 2);
        if ((ctx->r[v0] & 63) == 0) {
            set(ctx, a0, text_shell_open);
            charge(ctx, 2);
            CALL(bios_puts, CHOSEN(0x8009a858));
        }
        set(ctx, a0, cmd_status);
        set(ctx, a1, 0);
        charge(ctx, 2);
        CALL(cd_command_alt, CHOSEN(0x8009a868));
        vblank_count(ctx, CHOSEN_CALL(vsync_wait, 0x8009a874));
        sw(ctx, read_start_frame, ctx->r[v0]);
        failed();
        return;
    }
    charge(ctx, 1);
    if (ctx->r[s0] != 0) {
        set(ctx, a0, text_read_retry);
        charge(ctx, 2);
        CALL(bios_puts, CHOSEN(0x8009a898));
        set(ctx, a0, cmd_pause);
        set(ctx, a1, 0);
        set(ctx, a2, 0);
        charge(ctx, 3);
        CALL(cd_command, CHOSEN(0x8009a8a8));
        set(ctx, a0, cmd_set_location);
        set(ctx, a1, last_pos);
        set(ctx, a2, 0);
        charge(ctx, 4);
        CALL(cd_command, CHOSEN(0x8009a8bc));
        charge(ctx, 2);
        if (ctx->r[v0] == 0) return failed();
    }
    charge(ctx, 1);
    CALL(cd_interface_reset_public, CHOSEN(0x8009a8dc));
    charge(ctx, 6);
    if (lbu(ctx, read_mode) != lbu(ctx, last_mode) || ctx->r[s0] != 0) {
        set(ctx, a0, cmd_set_mode);
        set(ctx, a1, read_mode);
        set(ctx, a2, 0);
        charge(ctx, 4);
        CALL(cd_command, CHOSEN(0x8009a90c));
        charge(ctx, 2);
        if (ctx->r[v0] == 0) return failed();
    }
    set(ctx, a0, last_pos);
    charge(ctx, 2);
    CALL(cd_pos_to_sector, CHOSEN(0x8009a92c));
    sw(ctx, read_next_sector, ctx->r[v0]);
    set_callback(ctx, cd_ready_callback_set_addr, cd_ready_callback_set, cd_read_ready_callback_addr,
                 CHOSEN_CALL(cd_ready_callback_set, 0x8009a940));
    charge(ctx, 4);
    if (dma_mode(ctx))
        set_callback(ctx, cd_dma_callback_set_addr, cd_dma_callback_set, cd_read_dma_callback_addr,
                     CHOSEN_CALL(cd_dma_callback_set, 0x8009a95c));
    sw(ctx, read_write_ptr, lw(ctx, read_buffer));
    set(ctx, a0, cmd_read);
    set(ctx, a1, 0);
    charge(ctx, 5);
    CALL(cd_command_alt, CHOSEN(0x8009a97c));
    sw(ctx, read_remaining, lw(ctx, read_count));
    charge(ctx, 3);
    vblank_count(ctx, CHOSEN_CALL(vsync_wait, 0x8009a994));
    sw(ctx, read_last_frame, ctx->r[v0]);
    set(ctx, v0, lw(ctx, read_remaining));
    epilogue(ctx, cd_read_start_frame);
    charge(ctx, 7);
}

// The sector's 12-byte header and subheader at sp + 16; the response in s0.
FRAME_CHOSEN(cd_read_ready_callback, 40, s0, 28, ra, 32);

// From the drive's interrupt: a0 = ready status (1 data ready, 4 data end, 5
// error), a1 = the ready response. Moves one sector (checking its position in
// 2,048-byte mode), restarts a failed read, ends a complete or timed-out one.
void cd_read_ready_callback(CpuContext* ctx) {
    prologue(ctx, cd_read_ready_callback_frame);
    move(ctx, s0, a1);
    sw(ctx, read_response, ctx->r[a1]);
    charge(ctx, 6);
    if (ctx->r[a0] != ready_data) {
        sw(ctx, read_remaining, 0xffffffffu);
        charge(ctx, 2);
    } else if (s32(lw(ctx, read_remaining)) > 0) {
        const u32 header = ctx->r[sp] + 16;
        charge(ctx, 4);
        if (lw(ctx, read_sector_words) == data_words) {
            charge(ctx, 2);
            if (dma_mode(ctx)) {
                set_callback(ctx, cd_dma_callback_set_addr, cd_dma_callback_set, 0,
                             CHOSEN_CALL(cd_dma_callback_set, 0x8009a520));
                set(ctx, a0, header);
                set(ctx, a1, header_words);
                charge(ctx, 2);
                CALL(cd_data_dma_start_public, CHOSEN(0x8009a530));
                set(ctx, a0, 0);
                charge(ctx, 1);
                CALL(cd_data_dma_wait_public, CHOSEN(0x8009a53c));
                set_callback(ctx, cd_dma_callback_set_addr, cd_dma_callback_set, cd_read_dma_callback_addr,
                             CHOSEN_CALL(cd_dma_callback_set, 0x8009a54c));
            } else {
                set(ctx, a0, header);
                set(ctx, a1, header_words);
                charge(ctx, 2);
                CALL(cd_data_dma_read_public, CHOSEN(0x8009a560));
            }
            set(ctx, a0, ctx->r[sp] + 16);
            charge(ctx, 1);
            CALL(cd_pos_to_sector, CHOSEN(0x8009a570));
            charge(ctx, 4);
            if (ctx->r[v0] != lw(ctx, read_next_sector)) {
                set(ctx, a0, text_wrong_sector);
                charge(ctx, 2);
                CALL(bios_puts, CHOSEN(0x8009a590));
                sw(ctx, read_remaining, 0xffffffffu);
                charge(ctx, 2);
            }
        }
        set(ctx, a0, lw(ctx, read_write_ptr));
        set(ctx, a1, lw(ctx, read_sector_words));
        charge(ctx, 6);
        if (dma_mode(ctx)) {
            CALL(cd_data_dma_start_public, CHOSEN(0x8009a5b4));
        } else {
            CALL(cd_data_dma_read_public, CHOSEN(0x8009a5cc));
            sector_counted(ctx);
        }
    }
    vblank_count(ctx, CHOSEN_CALL(vsync_wait, 0x8009a608));
    sw(ctx, read_last_frame, ctx->r[v0]);
    charge(ctx, 4);
    if (s32(lw(ctx, read_remaining)) < 0) {
        set(ctx, a0, 1);
        charge(ctx, 1);
        CALL(cd_read_start, CHOSEN(0x8009a624));
    }
    vblank_count(ctx, CHOSEN_CALL(vsync_wait, 0x8009a634));
    if (past(ctx, read_start_frame, read_time_limit)) {
        sw(ctx, read_remaining, 0xffffffffu);
        charge(ctx, 2);
    }
    charge(ctx, 3);
    if (lw(ctx, read_remaining) != 0) {
        vblank_count(ctx, CHOSEN_CALL(vsync_wait, 0x8009a660));
        if (!past(ctx, read_start_frame, read_time_limit)) {
            epilogue(ctx, cd_read_ready_callback_frame);
            charge(ctx, 4);
            return;
        }
    }
    read_end(ctx, lw(ctx, read_remaining) == 0 ? end_complete : end_failed, ctx->r[s0],
             {CHOSEN_CALL(cd_sync_callback_set, 0x8009a680), CHOSEN_CALL(cd_ready_callback_set, 0x8009a690),
              CHOSEN_CALL(cd_dma_callback_set, 0x8009a6ac), CHOSEN_CALL(cd_command_alt, 0x8009a6bc),
              CHOSEN_REG(0x8009a6ec)});
    epilogue(ctx, cd_read_ready_callback_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(cd_read_dma_callback, 24, ra, 16);

// A sector's transfer through channel 3 ended (DMA mode): counted, and the
// read ended once the last one is in.
void cd_read_dma_callback(CpuContext* ctx) {
    prologue(ctx, cd_read_dma_callback_frame);
    sector_counted(ctx);
    charge(ctx, 3);
    if (lw(ctx, read_remaining) == 0)
        read_end(ctx, end_complete, lw(ctx, read_response),
                 {CHOSEN_CALL(cd_sync_callback_set, 0x8009a780), CHOSEN_CALL(cd_ready_callback_set, 0x8009a790),
                  CHOSEN_CALL(cd_dma_callback_set, 0x8009a7a8), CHOSEN_CALL(cd_command_alt, 0x8009a7b8),
                  CHOSEN_REG(0x8009a7d8)});
    epilogue(ctx, cd_read_dma_callback_frame);
    charge(ctx, 3);
}

FRAME_CHOSEN(cd_read_abort, 24, ra, 16);

// Ends the read at once without its end callback: the callbacks put back and
// the drive paused. v0 = the pause command's result.
void cd_read_abort(CpuContext* ctx) {
    prologue(ctx, cd_read_abort_frame);
    charge(ctx, 5);
    if (dma_mode(ctx)) {
        set(ctx, a0, 0);
        charge(ctx, 1);
        CALL(cd_data_dma_wait_public, CHOSEN(0x8009a9f8));
    }
    sw(ctx, read_remaining, 0);
    set_callback(ctx, cd_sync_callback_set_addr, cd_sync_callback_set, lw(ctx, read_saved_sync),
                 CHOSEN_CALL(cd_sync_callback_set, 0x8009aa0c));
    set_callback(ctx, cd_ready_callback_set_addr, cd_ready_callback_set, lw(ctx, read_saved_ready),
                 CHOSEN_CALL(cd_ready_callback_set, 0x8009aa1c));
    charge(ctx, 4);
    if (dma_mode(ctx))
        set_callback(ctx, cd_dma_callback_set_addr, cd_dma_callback_set, lw(ctx, read_saved_dma),
                     CHOSEN_CALL(cd_dma_callback_set, 0x8009aa38));
    pause_now(ctx, CHOSEN_CALL(cd_command_alt, 0x8009aa48));
    epilogue(ctx, cd_read_abort_frame);
    charge(ctx, 3);
}

// a0 in s0, a1 in s1, the result in s2.
FRAME_CHOSEN(cd_read_sync, 32, s0, 16, s1, 20, s2, 24, ra, 28);

// a0 = 0 waits for the read's end, other values test once; a1 = 8-byte buffer
// for a pending ready response, or 0. Restarts a read that failed or brought
// no sector for 60 vertical blanks. v0 = 0 complete, -1 timed out (1,200
// vertical blanks), otherwise the sectors still to come.
void cd_read_sync(CpuContext* ctx) {
    prologue(ctx, cd_read_sync_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    charge(ctx, 7);
    for (;;) {
        vblank_count(ctx, CHOSEN_CALL(vsync_wait, 0x8009ab9c));
        if (past(ctx, read_start_frame, read_time_limit)) {
            set(ctx, s2, 0xffffffffu);
            charge(ctx, 1);
        } else {
            bool restart = s32(lw(ctx, read_remaining)) < 0;
            charge(ctx, 3);
            if (!restart) {
                vblank_count(ctx, CHOSEN_CALL(vsync_wait, 0x8009abc8));
                restart = past(ctx, read_last_frame, stall_limit);
            }
            if (restart) {
                set(ctx, a0, 1);
                charge(ctx, 1);
                CALL(cd_read_start, CHOSEN(0x8009abe0));
                set(ctx, s2, lw(ctx, read_count));
                charge(ctx, 2);
            } else {
                set(ctx, s2, lw(ctx, read_remaining));
                charge(ctx, 2);
            }
        }
        charge(ctx, 4);
        if (ctx->r[s0] != 0 || s32(ctx->r[s2]) <= 0) break;
        loop_edge(ctx);
    }
    set(ctx, a0, 1);
    move(ctx, a1, s1);
    charge(ctx, 2);
    CALL(cd_ready_wait_public, CHOSEN(0x8009ac14));
    move(ctx, v0, s2);
    epilogue(ctx, cd_read_sync_frame);
    charge(ctx, 6);
}
