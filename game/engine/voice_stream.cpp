#include "game/engine/voice_stream.h"

#include "game/sound/seq_tick.h"
#include "game/sound/sound_system.h"
#include "game/stream/cd_commands.h"
#include "game/stream/cd_library.h"
#include "game/stream/cd_reads.h"
#include "game/stream/cd_sync.h"

using namespace kit;
using namespace voice;

// The seek-back location at sp+16.
FRAME_CHOSEN(voice_stream_service, 32, ra, 28, s0, 24);

namespace {

constexpr u32 sync_error = 5;
constexpr u32 sync_complete = 2;
constexpr u32 cmd_status = 0x01;
constexpr u32 cmd_mute = 0x0b;
constexpr u32 cmd_position = 0x11;
constexpr u32 cmd_seek = 0x16;
constexpr u32 status_seeking = 0x40;
constexpr u32 reply_position = 5;   // absolute minute, second, frame of a position reply
constexpr u32 clip_holdoff = 30;
constexpr u32 reverb_depth = 32;

}  // namespace

// Once per vertical blank (and from the frame step): while a clip plays, the
// drive's position is read back at most once per call; a clip that reached
// its end sector is stopped (mute, seek back to the voice file's start, 30
// frames before the next), a drive error stops it at once. Without a clip
// the hold-off counts down. The reverb depth is set once its delay runs out.
void voice_stream_service(CpuContext* ctx) {
    prologue(ctx, voice_stream_service_frame);
    charge(ctx, 5);
    CALL(seq_tick, CHOSEN(0x800662b4));
    charge(ctx, 3);
    if (lw(ctx, active) != 0) {
        set(ctx, a0, 1);
        set(ctx, a1, cd_result);
        charge(ctx, 4);
        CALL(cd_sync_wait_public, CHOSEN(0x800662d0));
        charge(ctx, 3);
        if (ctx->r[v0] == sync_error) {
            sw(ctx, active, 0);
            sw(ctx, done, 1);
            set(ctx, a0, cmd_mute);
            set(ctx, a1, 0);
            charge(ctx, 6);
            CALL(cd_command_alt, CHOSEN(0x800662f4));
            charge(ctx, 2);
        } else if (ctx->r[v0] == sync_complete) {
            charge(ctx, 7);
            if (slt(lw(ctx, sector), lw(ctx, end_sector))) {
                charge(ctx, 2);
                CALL(cd_last_command_get, CHOSEN(0x80066320));
                charge(ctx, 2);
                if (ctx->r[v0] == cmd_position) {
                    set(ctx, a0, cd_result + reply_position);
                    charge(ctx, 3);
                    CALL(cd_pos_to_sector, CHOSEN(0x80066334));
                    move(ctx, s0, v0);
                    charge(ctx, 2);
                    if (s32(ctx->r[s0]) > 0) {
                        set(ctx, a0, cmd_status);
                        set(ctx, a1, 0);
                        set(ctx, a2, cd_result);
                        charge(ctx, 5);
                        CALL(cd_command, CHOSEN(0x80066350));
                        charge(ctx, 4);
                        if ((lbu(ctx, cd_result) & status_seeking) == 0) {
                            sw(ctx, sector, ctx->r[s0]);
                            charge(ctx, 1);
                        }
                    }
                }
                set(ctx, a0, cmd_position);
                set(ctx, a1, 0);
                charge(ctx, 3);
                CALL(cd_command_alt, CHOSEN(0x80066370));
                charge(ctx, 2);
            } else {
                sw(ctx, done, 1);
                sw(ctx, active, 0);
                sw(ctx, holdoff, clip_holdoff);
                set(ctx, a0, cmd_mute);
                set(ctx, a1, 0);
                charge(ctx, 8);
                CALL(cd_command_alt, CHOSEN(0x80066398));
                set(ctx, a0, lw(ctx, xa_base_sector));
                set(ctx, a1, ctx->r[sp] + 16);
                charge(ctx, 3);
                CALL(cd_sector_to_pos, CHOSEN(0x800663a4));
                set(ctx, a0, cmd_seek);
                set(ctx, a1, ctx->r[sp] + 16);
                charge(ctx, 3);
                CALL(cd_command_alt, CHOSEN(0x800663b0));
                charge(ctx, 2);
            }
        } else {
            charge(ctx, 2);
        }
    } else {
        set(ctx, v0, lw(ctx, holdoff));
        charge(ctx, 2);
        if (ctx->r[v0] != 0) {
            sw(ctx, holdoff, ctx->r[v0] - 1);
            charge(ctx, 2);
        }
    }
    set(ctx, v0, lw(ctx, reverb_delay));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        set(ctx, v0, ctx->r[v0] - 1);
        sw(ctx, reverb_delay, ctx->r[v0]);
        charge(ctx, 3);
        if (ctx->r[v0] == 0) {
            set(ctx, a0, reverb_depth);
            set(ctx, a1, reverb_depth);
            charge(ctx, 3);
            CALL(reverb_depth_set, CHOSEN(0x800663e8));
        }
    }
    epilogue(ctx, voice_stream_service_frame);
    charge(ctx, 4);
}
