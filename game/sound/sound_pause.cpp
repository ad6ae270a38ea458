#include "game/sound/seq_voice_entries.h"
#include "game/sound/seq_words.h"
#include "game/sound/sound_system.h"
#include "game/spu_lib1/spu_voice_setup.h"
#include "game/stream/cd_commands.h"

using namespace kit;
using namespace seq;

namespace {

// The VoiceAttrRecord in the pause routines' frames: both volumes.
constexpr u32 attr_left = 16, attr_right = 18, attr_mask = 22;
constexpr u32 both_volumes = 3;
constexpr u32 cd_mute = 11, cd_demute = 12;
constexpr u32 depth_delay = 240;

}  // namespace

// Every voice's volumes saved and set to 0 at the next voice update (the
// voices run on), the music suspended unless it already was, the CD audio
// muted. Nothing when already paused.
FRAME_CHOSEN(sound_pause_all, 48, ra, 40, s0, 32);

void sound_pause_all(CpuContext* ctx) {
    prologue(ctx, sound_pause_all_frame);
    charge(ctx, 4);
    if (lw(ctx, sound_paused) != 0) {
        epilogue(ctx, sound_pause_all_frame);
        charge(ctx, 4);
        return;
    }
    sw(ctx, sound_paused, 1);
    sh(ctx, ctx->r[sp] + attr_left, 0);
    sh(ctx, ctx->r[sp] + attr_right, 0);
    sh(ctx, ctx->r[sp] + attr_mask, both_volumes);
    set(ctx, s0, 0);
    charge(ctx, 8);
    while (ctx->r[s0] < voices) {
        set(ctx, a0, ctx->r[s0]);
        set(ctx, a1, voice_saved_left + 2 * ctx->r[s0]);
        set(ctx, a2, voice_saved_right + 2 * ctx->r[s0]);
        charge(ctx, 6);
        CALL(seq_voice_volume_read, CHOSEN(0x8006a160));
        move(ctx, a0, s0);
        set(ctx, a1, ctx->r[sp] + attr_left);
        charge(ctx, 2);
        CALL(spu_voice_attr_queue, CHOSEN(0x8006a16c));
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    charge(ctx, 3);
    if (lw(ctx, music_suspended) == 0) {
        CALL(music_suspend, CHOSEN(0x8006a18c));
        sw(ctx, music_resume_skip, 0);
        charge(ctx, 2);
    } else {
        sw(ctx, music_resume_skip, 1);
        charge(ctx, 2);
    }
    set(ctx, a0, cd_mute);
    set(ctx, a1, 0);
    charge(ctx, 2);
    CALL(cd_command_alt, CHOSEN(0x8006a1c4));
    epilogue(ctx, sound_pause_all_frame);
    charge(ctx, 4);
}

// The voices' saved volumes put back (a voice saved at 0 and 0 is left
// alone), the music resumed unless the pause found it halted, the CD audio
// unmuted. Nothing when not paused.
FRAME_CHOSEN(sound_resume_all, 48, ra, 40, s0, 32);

void sound_resume_all(CpuContext* ctx) {
    prologue(ctx, sound_resume_all_frame);
    charge(ctx, 4);
    if (lw(ctx, sound_paused) == 0) {
        epilogue(ctx, sound_resume_all_frame);
        charge(ctx, 4);
        return;
    }
    sw(ctx, sound_paused, 0);
    sh(ctx, ctx->r[sp] + attr_mask, both_volumes);
    set(ctx, s0, 0);
    charge(ctx, 5);
    while (ctx->r[s0] < voices) {
        u32 l = lhu(ctx, voice_saved_left + 2 * ctx->r[s0]);
        u32 r = lhu(ctx, voice_saved_right + 2 * ctx->r[s0]);
        charge(ctx, 8);
        if (l != 0 || r != 0) {
            sh(ctx, ctx->r[sp] + attr_left, l);
            sh(ctx, ctx->r[sp] + attr_right, r);
            move(ctx, a0, s0);
            set(ctx, a1, ctx->r[sp] + attr_left);
            charge(ctx, 4);
            CALL(spu_voice_attr_queue, CHOSEN(0x8006a250));
        }
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    charge(ctx, 3);
    if (lw(ctx, music_resume_skip) == 0) CALL(music_resume, CHOSEN(0x8006a280));
    set(ctx, a0, cd_demute);
    set(ctx, a1, 0);
    charge(ctx, 2);
    CALL(cd_command_alt, CHOSEN(0x8006a290));
    epilogue(ctx, sound_resume_all_frame);
    charge(ctx, 4);
}

// The resume of all sound leaves the music alone from now on.
void sound_resume_music_skip(CpuContext* ctx) {
    sw(ctx, music_resume_skip, 1);
    charge(ctx, 4);
}

// a0 = reverb type (low byte): set, switched on for a type other than 0
// with its depth set 240 sound-service calls later; type 0 cancels that.
FRAME_CHOSEN(reverb_set, 24, ra, 20, s0, 16);

void reverb_set(CpuContext* ctx) {
    prologue(ctx, reverb_set_frame);
    set(ctx, s0, ctx->r[a0] & 0xff);
    move(ctx, a0, s0);
    charge(ctx, 5);
    CALL(seq_reverb_type_set, CHOSEN(0x8006a350));
    charge(ctx, 1);
    if (ctx->r[s0] == 0) {
        sw(ctx, reverb_depth_delay, 0);
        charge(ctx, 2);
    } else {
        CALL(seq_reverb_on, CHOSEN(0x8006a364));
        set(ctx, v0, depth_delay);
        sw(ctx, reverb_depth_delay, depth_delay);
        charge(ctx, 3);
    }
    epilogue(ctx, reverb_set_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(reverb_on, 24, ra, 16);

void reverb_on(CpuContext* ctx) {
    prologue(ctx, reverb_on_frame);
    charge(ctx, 2);
    CALL(seq_reverb_on, CHOSEN(0x8006a394));
    epilogue(ctx, reverb_on_frame);
    charge(ctx, 4);
}

FRAME_CHOSEN(reverb_off, 24, ra, 16);

void reverb_off(CpuContext* ctx) {
    prologue(ctx, reverb_off_frame);
    set(ctx, a0, 0);
    charge(ctx, 3);
    CALL(reverb_set, CHOSEN(0x8006a3b4));
    epilogue(ctx, reverb_off_frame);
    charge(ctx, 4);
}

// a0 = value: its low 16 bits kept.
void sound_script_word_set(CpuContext* ctx) {
    sw(ctx, sound_script_word, ctx->r[a0] & 0xffff);
    charge(ctx, 4);
}

// a0, a1 = reverb depth left and right (low bytes).
FRAME_CHOSEN(reverb_depth_set, 24, ra, 16);

void reverb_depth_set(CpuContext* ctx) {
    prologue(ctx, reverb_depth_set_frame);
    set(ctx, a0, ctx->r[a0] & 0xff);
    set(ctx, a1, ctx->r[a1] & 0xff);
    charge(ctx, 4);
    CALL(seq_reverb_depth_set, CHOSEN(0x8006a4b8));
    epilogue(ctx, reverb_depth_set_frame);
    charge(ctx, 4);
}
