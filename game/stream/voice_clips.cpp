#include "game/math/sound_attenuation.h"
#include "game/stream/cd_commands.h"
#include "game/stream/cd_library.h"
#include "game/stream/cd_reads.h"
#include "game/stream/xa_stream.h"
#include "runtime/service_hooks.h"

using namespace kit;
using namespace xa;

namespace {

constexpr u32 cmd_demute = 12;
constexpr u32 cmd_set_filter = 13;
constexpr u32 cmd_read_stream = 27;
constexpr u32 voice_file_number = 1;
constexpr u32 sectors_per_row = 16;
constexpr u32 near_distance = 1024;
constexpr u32 far_distance = 0x4000;
constexpr u32 full_product = 0x100000;  // a volume of 0xFFF times a level of 256

// A disc file read, the model-set load queue's current entry or a movie keeps
// the drive; tested in that order.
bool drive_busy(CpuContext* ctx) {
    charge(ctx, 3);
    if (lw(ctx, file_read_busy) != 0) return true;
    charge(ctx, 7);
    if (lbu(ctx, load_queue + 16 * lw(ctx, load_queue_index) + 13) != 0) return true;
    charge(ctx, 3);
    return lw(ctx, movie_busy) != 0;
}

u32 channel_volume(u32 volume, s32 level) {
    const u32 product = (volume & 0xfff) * u32(level);
    return product >= full_product ? 255 : product >> 12;
}

}  // namespace

// The CD-audio mix at sp + 16.
FRAME_CHOSEN(voice_volume_at, 24, ra, 20);

// a0 = world position (Vec3): the drive's mix set from the sound's two
// volumes as heard by the camera, times the voice level, taken from the CD's
// left channel.
void voice_volume_at(CpuContext* ctx) {
    prologue(ctx, voice_volume_at_frame);
    set(ctx, a1, near_distance);
    set(ctx, a2, far_distance);
    charge(ctx, 5);
    CALL(sound_attenuation, CHOSEN(0x8002fb4c));
    const u32 r = ctx->r[v0];
    const s32 level = s32(s16(lhu(ctx, voice_level)));
    const u32 mix = ctx->r[sp] + 16;
    sb(ctx, mix, channel_volume(r, level));
    sb(ctx, mix + 1, channel_volume(r >> 16, level));
    sb(ctx, mix + 2, 0);
    sb(ctx, mix + 3, 0);
    set(ctx, a0, mix);
    charge(ctx, 26);
    CALL(cd_audio_mix_write_public, CHOSEN(0x8002fba4));
    epilogue(ctx, voice_volume_at_frame);
    charge(ctx, 3);
}

// s0 the bank, s1 the clip, s2 the position, a3 passed on.
FRAME_CHOSEN(voice_clip_request, 32, s0, 16, s1, 20, s2, 24, ra, 28);

// a0 = bank, a1 = clip, a2 = world position, a3 = passed on: the clip played
// when the drive is free and no clip plays or cools down, its volume set from
// the position (also when the clip did not start), the request recorded.
void voice_clip_request(CpuContext* ctx) {
    if (service_hooks.voice_hook_request_clip(ctx)) return;
    prologue(ctx, voice_clip_request_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    charge(ctx, 8);
    auto leave = [&] {
        epilogue(ctx, voice_clip_request_frame);
        charge(ctx, 6);
    };
    if (drive_busy(ctx)) return leave();
    charge(ctx, 3);
    if (lw(ctx, voice_ready) == 0) return leave();
    charge(ctx, 3);
    if (lw(ctx, voice_cooldown) != 0) return leave();
    move(ctx, a0, s0);
    move(ctx, a1, s1);
    move(ctx, a2, a3);
    charge(ctx, 3);
    CALL(voice_clip_play, CHOSEN(0x8002fcd8));
    move(ctx, a0, s2);
    charge(ctx, 1);
    CALL(voice_volume_at, CHOSEN(0x8002fce4));
    sw(ctx, request_bank, ctx->r[s0]);
    sw(ctx, request_clip, ctx->r[s1]);
    sw(ctx, request_frame, lw(ctx, frame_counter));
    epilogue(ctx, voice_clip_request_frame);
    charge(ctx, 10);
}

// The filter's bytes at sp + 16, the start position at sp + 20, the mix at
// sp + 24; s0 the bank, s1 the clip, s2 its length in rows.
FRAME_CHOSEN(voice_clip_play, 48, s0, 28, s1, 32, s2, 36, ra, 40);

// a0 = bank, a1 = clip: the clip's channel filtered and its bank read in
// streaming mode, at the voice level, when the bank is below 22, the clip
// exists, the drive is free, no clip plays or cools down and the XA mode is
// set (set here first when it is not). v0 = 1 once the clip was sent.
void voice_clip_play(CpuContext* ctx) {
    service_hooks.voice_hook_play_clip(ctx);
    prologue(ctx, voice_clip_play_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    auto leave = [&] {
        epilogue(ctx, voice_clip_play_frame);
        charge(ctx, 5);
    };
    charge(ctx, 7);
    if (s32(ctx->r[s0]) >= s32(banks)) return leave();
    set(ctx, s2, lw(ctx, clip_rows + 64 * ctx->r[s0] + 4 * ctx->r[s1]));
    charge(ctx, 8);
    if (ctx->r[s2] == 0xffffffffu) return leave();
    if (drive_busy(ctx)) return leave();
    charge(ctx, 3);
    if (lw(ctx, voice_cooldown) != 0) return leave();
    charge(ctx, 3);
    if (lw(ctx, voice_ready) == 0) return leave();
    charge(ctx, 3);
    if (lw(ctx, mode_ok) == 0) {
        CALL(xa_mode_setup, CHOSEN(0x8002fdd0));
        charge(ctx, 3);
        if (lw(ctx, mode_ok) == 0) return leave();
    }
    const u32 filter = ctx->r[sp] + 16;
    sb(ctx, filter, voice_file_number);
    sb(ctx, filter + 1, ctx->r[s1]);
    set(ctx, a0, cmd_set_filter);
    set(ctx, a1, filter);
    set(ctx, a2, result);
    charge(ctx, 7);
    CALL(cd_command, CHOSEN(0x8002fdf8));
    const u32 start = lw(ctx, base_sector) + sectors_per_row * lw(ctx, bank_rows + 4 * ctx->r[s0]);
    sw(ctx, voice_sector, start);
    sw(ctx, voice_end_sector, start + sectors_per_row * ctx->r[s2]);
    set(ctx, a0, start);
    set(ctx, a1, ctx->r[sp] + 20);
    charge(ctx, 14);
    CALL(cd_sector_to_pos, CHOSEN(0x8002fe38));
    const u32 mix = ctx->r[sp] + 24;
    const u32 level = lbu(ctx, voice_level);
    sb(ctx, mix, level);
    sb(ctx, mix + 1, level);
    sb(ctx, mix + 2, 0);
    sb(ctx, mix + 3, 0);
    set(ctx, a0, mix);
    charge(ctx, 7);
    CALL(cd_audio_mix_write_public, CHOSEN(0x8002fe6c));
    set(ctx, a0, cmd_demute);
    set(ctx, a1, 0);
    charge(ctx, 2);
    CALL(cd_command_alt, CHOSEN(0x8002fe7c));
    set(ctx, a0, cmd_read_stream);
    set(ctx, a1, ctx->r[sp] + 20);
    set(ctx, a2, result);
    charge(ctx, 4);
    CALL(cd_command, CHOSEN(0x8002fe94));
    set(ctx, v0, 1);
    charge(ctx, 4);
    if (lbu(ctx, result) != 0) {
        sw(ctx, voice_streaming, 1);
        sw(ctx, voice_ready, 0);
        charge(ctx, 3);
    }
    epilogue(ctx, voice_clip_play_frame);
    charge(ctx, 5);
}
