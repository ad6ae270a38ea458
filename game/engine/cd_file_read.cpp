// Reading the file found last into RAM: a request, then one step of the read
// per call until the CD-ROM library reports every sector in.
#include "game/engine/cd_error_fill.h"
#include "game/engine/cd_file.h"
#include "game/engine/voice_stream.h"
#include "game/menus/menu_data.h"
#include "game/stream/cd_commands.h"
#include "game/stream/cd_reads.h"
#include "game/stream/movie_screen.h"

using namespace kit;
using namespace cd_archive;

FRAME_CHOSEN(cd_file_read, 24, ra, 20, s0, 16);
// The poll's result buffer at sp+16, the error rectangle's copy at sp+24.
FRAME_CHOSEN(cd_sectors_read, 40, ra, 36, s0, 32);
FRAME_CHOSEN(cd_file_wait, 24, ra, 16);

namespace {

constexpr u32 sector_bytes = 2048;
constexpr u32 read_mode = 0x180;
constexpr u32 failures_to_restart = 5;
constexpr u32 word_2c0 = 0x800ff2c0;  // cleared with the voice clip's words

enum : u32 { idle = 0, set_location = 1, start_read = 2, reading = 3 };

}  // namespace

// a0 = the destination, at least as large as cd_file_find answered. Closes an
// open movie stream, notes where the read goes and from which sector (the
// one holding the file's first byte) and starts the read over from the
// location; a voice clip is taken as ended. A read under way is replaced.
void cd_file_read(CpuContext* ctx) {
    prologue(ctx, cd_file_read_frame);
    move(ctx, s0, a0);
    charge(ctx, 5);
    CALL(movie_stream_seek, CHOSEN(0x8006b248));
    sw(ctx, read_buffer, ctx->r[s0]);
    set(ctx, a0, (lw(ctx, file_offset) >> 11) + lw(ctx, wad_sector));
    set(ctx, a1, read_location);
    charge(ctx, 7);
    CALL(cd_sector_to_pos, CHOSEN(0x8006b26c));
    sw(ctx, read_state, set_location);
    sw(ctx, voice::active, 0);
    sw(ctx, voice::done, 1);
    sw(ctx, word_2c0, 0);
    sw(ctx, bytes_done, 0);
    epilogue(ctx, cd_file_read_frame);
    charge(ctx, 11);
}

// One step of the read; every step ends with the loading bar, and a step that
// fails shows the CD error rectangle in red in both display buffers first.
// The read is retried without end: a refused location or read at once, the
// polls after five failures in a row.
void cd_sectors_read(CpuContext* ctx) {
    prologue(ctx, cd_sectors_read_frame);
    set(ctx, s0, 0);  // the error mark
    set(ctx, v1, lw(ctx, read_state));
    charge(ctx, 6);
    if (ctx->r[v1] == set_location) {
        sw(ctx, bytes_done, 0);
        set(ctx, a0, 2);  // set location
        set(ctx, a1, read_location);
        set(ctx, a2, 0);
        charge(ctx, 7);
        CALL(cd_command, CHOSEN(0x8006b2ec));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            sw(ctx, read_state, start_read);
            charge(ctx, 2);
        } else {
            set(ctx, s0, 1);
            charge(ctx, 1);
        }
    } else if (ctx->r[v1] == start_read) {
        set(ctx, a0, lw(ctx, file_sectors));
        set(ctx, a1, lw(ctx, read_buffer));
        set(ctx, a2, read_mode);
        charge(ctx, 7);
        CALL(cd_read, CHOSEN(0x8006b32c));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            sw(ctx, read_state, reading);
            charge(ctx, 2);
        } else {
            sw(ctx, read_state, set_location);
            set(ctx, s0, 1);
            charge(ctx, 3);
        }
    } else if (ctx->r[v1] == reading) {
        set(ctx, v0, lw(ctx, bytes_done));
        set(ctx, v1, lw(ctx, file_rounded));
        charge(ctx, 6);
        if (ctx->r[v0] == ctx->r[v1]) {
            sw(ctx, found_flag, 0);
            sw(ctx, read_state, idle);
            charge(ctx, 2);
        } else {
            set(ctx, a0, 1);
            set(ctx, a1, ctx->r[sp] + 16);
            charge(ctx, 3);
            CALL(cd_read_sync, CHOSEN(0x8006b374));
            charge(ctx, 2);
            if (s32(ctx->r[v0]) > 0) {
                sw(ctx, read_failures, 0);
                charge(ctx, 2);
            } else if (ctx->r[v0] == 0) {
                sw(ctx, bytes_done, lw(ctx, file_rounded));
                charge(ctx, 4);
            } else {
                set(ctx, v0, lw(ctx, read_failures) + 1);
                sw(ctx, read_failures, ctx->r[v0]);
                set(ctx, s0, 1);
                charge(ctx, 6);
                if (!slt(ctx->r[v0], failures_to_restart)) {
                    sw(ctx, read_failures, 0);
                    sw(ctx, read_state, set_location);
                    charge(ctx, 3);
                }
            }
        }
    } else {
        charge(ctx, 4);
    }
    if (ctx->r[s0] != 0) {
        cd_error_fill(ctx, 24, 255, 0, 0, CHOSEN_CALL(vram_fill_rect, 0x8006b3f4),
                      CHOSEN_CALL(vram_fill_rect, 0x8006b414));
    }
    charge(ctx, 2);
    CALL(loading_bar_step, CHOSEN(0x8006b42c));
    epilogue(ctx, cd_sectors_read_frame);
    charge(ctx, 4);
}

// Steps the read until the read state is back to 0; returns at once when no
// read was requested. The machine's events run between the steps.
void cd_file_wait(CpuContext* ctx) {
    prologue(ctx, cd_file_wait_frame);
    charge(ctx, 5);
    if (lw(ctx, read_state) != 0) {
        for (;;) {
            charge(ctx, 2);
            CALL(cd_sectors_read, CHOSEN(0x8006b468));
            charge(ctx, 3);
            if (lw(ctx, read_state) == 0) break;
            loop_edge(ctx);
        }
    }
    epilogue(ctx, cd_file_wait_frame);
    charge(ctx, 4);
}
