#include "game/stream/xa_stream.h"

#include "game/stream/cd_commands.h"
#include "game/stream/cd_file_search.h"
#include "game/stream/cd_reads.h"
#include "runtime/log.h"

using namespace kit;
using namespace xa;

namespace {

constexpr u32 cmd_set_mode = 14;
constexpr u32 cmd_seek = 22;
constexpr u32 xa_mode = 0xc8;  // double speed, XA-ADPCM playback, XA filter
constexpr u32 sectors_per_row = 16;

}  // namespace

// Counts v0 down from 5 to -1 and returns with v0 = -2, v1 = -1.
void xa_delay(CpuContext* ctx) {
    set(ctx, v1, 0xffffffffu);
    set(ctx, v0, 5);
    charge(ctx, 2);
    for (;;) {
        const u32 seen = ctx->r[v0];
        set(ctx, v0, seen - 1);
        charge(ctx, 3);
        if (seen == 0xffffffffu) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// The mode byte at sp + 16.
FRAME_CHOSEN(xa_mode_setup, 24, ra, 20);

// Sets the drive's mode for XA playback; the mode counts as set when the
// command's status byte is not 0. v0 = 1.
void xa_mode_setup(CpuContext* ctx) {
    prologue(ctx, xa_mode_setup_frame);
    sb(ctx, ctx->r[sp] + 16, xa_mode);
    set(ctx, a0, cmd_set_mode);
    set(ctx, a1, ctx->r[sp] + 16);
    set(ctx, a2, result);
    charge(ctx, 7);
    CALL(cd_command, CHOSEN(0x8002faf4));
    charge(ctx, 3);
    if (lbu(ctx, result) != 0) {
        sw(ctx, mode_ok, 1);
        charge(ctx, 2);
    }
    set(ctx, v0, 1);
    epilogue(ctx, xa_mode_setup_frame);
    charge(ctx, 4);
}

// a0 = 0 or 1: the XA enable word.
void xa_state_set(CpuContext* ctx) {
    sw(ctx, enable, ctx->r[a0]);
    charge(ctx, 3);
}

// a0: the voice level's low byte (its high byte becomes 0).
void voice_level_set(CpuContext* ctx) {
    sh(ctx, voice_level, ctx->r[a0] & 0xff);
    charge(ctx, 4);
}

// The file record at sp + 16.
FRAME_CHOSEN(xa_file_locate, 48, ra, 40);

// Finds the voice file and keeps its first sector in xa_base_sector; 0 there,
// and a line in the log, when the disc does not hold it.
void xa_file_locate(CpuContext* ctx) {
    prologue(ctx, xa_file_locate_frame);
    set(ctx, a0, ctx->r[sp] + 16);
    set(ctx, a1, voice_file_name);
    charge(ctx, 5);
    CALL(cd_file_search, CHOSEN(0x8002fbc8));
    charge(ctx, 1);
    if (ctx->r[v0] == 0) {
        char name[32];
        u32 n = 0;
        for (; n + 1 < sizeof name; n++) {
            name[n] = char(lbu(ctx, voice_file_name + n));
            if (name[n] == 0) break;
        }
        name[n] = 0;
        log_line(log_cd, "voice file %s not found on the disc: no voice clips", name);
        sw(ctx, base_sector, 0);
        epilogue(ctx, xa_file_locate_frame);
        charge(ctx, 4);
        return;
    }
    set(ctx, a0, ctx->r[sp] + 16);
    charge(ctx, 1);
    CALL(cd_pos_to_sector, CHOSEN(0x8002fbd0));
    sw(ctx, base_sector, ctx->r[v0]);
    epilogue(ctx, xa_file_locate_frame);
    charge(ctx, 4);
}

// The mode byte at sp + 16, the bank's position at sp + 20; s0 the bank.
FRAME_CHOSEN(xa_stream_start, 32, s0, 24, ra, 28);

// a0 = bank: while the XA enable word is set, the drive put in XA mode and
// sent to the bank's first sector (set location and seek).
void xa_stream_start(CpuContext* ctx) {
    prologue(ctx, xa_stream_start_frame);
    move(ctx, s0, a0);
    charge(ctx, 6);
    if (lw(ctx, enable) == 0) {
        epilogue(ctx, xa_stream_start_frame);
        charge(ctx, 4);
        return;
    }
    sb(ctx, ctx->r[sp] + 16, xa_mode);
    set(ctx, a0, cmd_set_mode);
    set(ctx, a1, ctx->r[sp] + 16);
    set(ctx, a2, result);
    charge(ctx, 5);
    CALL(cd_command, CHOSEN(0x8002fc0c));
    set(ctx, a0, lw(ctx, base_sector) + sectors_per_row * lw(ctx, bank_rows + 4 * ctx->r[s0]));
    set(ctx, a1, ctx->r[sp] + 20);
    charge(ctx, 9);
    CALL(cd_sector_to_pos, CHOSEN(0x8002fc30));
    set(ctx, a0, cmd_seek);
    set(ctx, a1, ctx->r[sp] + 20);
    set(ctx, a2, result);
    charge(ctx, 4);
    CALL(cd_command, CHOSEN(0x8002fc48));
    epilogue(ctx, xa_stream_start_frame);
    charge(ctx, 5);
}
