#include "game/sound/sound_effects.h"

#include "game/math/sound_attenuation.h"
#include "game/sound/seq_voice_entries.h"
#include "game/sound/seq_words.h"
#include "game/spu_lib1/spu_voice_setup.h"

using namespace kit;
using namespace seq;

namespace {

constexpr u32 full_distance = 256;
constexpr u32 silent_distance = 12000;
constexpr u32 record_at = 16;  // sound_update_at's VoiceAttrRecord
constexpr u32 attr_volumes = 0x03, attr_pitch = 0x20;

// A volume scaled by the effects level (0x4000 = full).
u32 level_scaled(CpuContext* ctx, u32 volume) {
    return sext16(sra(u32(s32(sext16(volume)) * s32(lh(ctx, effects_level))), 14));
}

// The volumes of a packed level pair from sound_attenuation: left in bits
// 0-11 (negated when bit 31 is set), right in bits 16-27, each x level >> 12.
void levels_from_attenuation(CpuContext* ctx, u32 a, u32& left, u32& right) {
    u32 level = lh(ctx, effects_level);
    left = ((a & 0xfff) * level) >> 12;
    if (a & 0x80000000u) left = 0 - left;
    left = sext16(left);
    right = sext16((((a >> 16) & 0xfff) * level) >> 12);
}

// The row's sound word and note with the two volumes to sound_voice_start;
// the spread goes in the stack argument.
void effect_start(CpuContext* ctx, u32 id, u32 left, u32 right, u32 spread, u32 ret) {
    u32 row = effect_rows + effect_row_bytes * id;
    set(ctx, a0, lw(ctx, row));
    set(ctx, a1, lbu(ctx, row + 4));
    set(ctx, a2, left);
    set(ctx, a3, right);
    sw(ctx, ctx->r[sp] + 16, spread);
    charge(ctx, 9);
    kit::call(ctx, sound_voice_start_addr, sound_voice_start, ret);
}

}  // namespace

// a0 = effect id, a1 = volume, a2 = note spread: v0 = the voice mask of the
// effect's voices, 0 for a negative id, -1 when no voices could be had.
FRAME_CHOSEN(sound_play, 32, ra, 24);

void sound_play(CpuContext* ctx) {
    prologue(ctx, sound_play_frame);
    charge(ctx, 3);
    if (slt(ctx->r[a0], 0)) {
        set(ctx, v0, 0);
        epilogue(ctx, sound_play_frame);
        charge(ctx, 3);
        return;
    }
    u32 v = level_scaled(ctx, ctx->r[a1]);
    charge(ctx, 7);
    effect_start(ctx, ctx->r[a0], v, v, ctx->r[a2], CHOSEN_CALL(sound_voice_start, 0x80069e50));
    epilogue(ctx, sound_play_frame);
    charge(ctx, 3);
}

// a0 = effect id, a1 = left, a2 = right volume, a3 = note spread.
FRAME_CHOSEN(sound_play_lr, 32, ra, 24);

void sound_play_lr(CpuContext* ctx) {
    prologue(ctx, sound_play_lr_frame);
    charge(ctx, 3);
    if (slt(ctx->r[a0], 0)) {
        set(ctx, v0, 0);
        epilogue(ctx, sound_play_lr_frame);
        charge(ctx, 3);
        return;
    }
    u32 left = level_scaled(ctx, ctx->r[a1]), right = level_scaled(ctx, ctx->r[a2]);
    charge(ctx, 12);
    effect_start(ctx, ctx->r[a0], left, right, ctx->r[a3], CHOSEN_CALL(sound_voice_start, 0x80069edc));
    epilogue(ctx, sound_play_lr_frame);
    charge(ctx, 3);
}

// a0 = effect id, a1 = the source's position (three words), a2 = note
// spread: level and pan from the distance and direction to the listener.
FRAME_CHOSEN(sound_play_at, 40, ra, 32, s1, 28, s0, 24);

void sound_play_at(CpuContext* ctx) {
    prologue(ctx, sound_play_at_frame);
    charge(ctx, 4);
    if (slt(ctx->r[a0], 0)) {
        set(ctx, v0, 0);
        epilogue(ctx, sound_play_at_frame);
        charge(ctx, 4);
        return;
    }
    move(ctx, s0, a0);
    move(ctx, s1, a2);
    move(ctx, a0, a1);
    set(ctx, a1, full_distance);
    set(ctx, a2, silent_distance);
    charge(ctx, 6);
    CALL(sound_attenuation, CHOSEN(0x80069f2c));
    u32 left, right;
    levels_from_attenuation(ctx, ctx->r[v0], left, right);
    charge(ctx, 16);
    effect_start(ctx, ctx->r[s0], left, right, ctx->r[s1], CHOSEN_CALL(sound_voice_start, 0x80069f90));
    epilogue(ctx, sound_play_at_frame);
    charge(ctx, 4);
}

// a0 = voice mask, a1 = the source's position, a2 = distance change: the
// voices of the mask re-levelled, and re-pitched from their start pitch when
// the distance changed (away lowers, nearer raises, at most by half).
FRAME_CHOSEN(sound_update_at, 48, ra, 40, s2, 36, s1, 32, s0, 28);

void sound_update_at(CpuContext* ctx) {
    prologue(ctx, sound_update_at_frame);
    charge(ctx, 5);
    if (ctx->r[a0] == 0) {
        epilogue(ctx, sound_update_at_frame);
        charge(ctx, 5);
        return;
    }
    move(ctx, s0, a0);
    move(ctx, s1, a2);
    move(ctx, a0, a1);
    set(ctx, a1, full_distance);
    set(ctx, a2, silent_distance);
    charge(ctx, 6);
    CALL(sound_attenuation, CHOSEN(0x80069fe8));
    u32 left, right;
    levels_from_attenuation(ctx, ctx->r[v0], left, right);
    u32 rec = ctx->r[sp] + record_at;
    sh(ctx, rec + 0, left);
    sh(ctx, rec + 2, right);
    sh(ctx, rec + 6, ctx->r[s1] != 0 ? attr_volumes | attr_pitch : attr_volumes);
    set(ctx, s2, 0);
    charge(ctx, 24);
    for (; ctx->r[s2] < voices; set(ctx, s2, ctx->r[s2] + 1)) {
        charge(ctx, 5);
        if (ctx->r[s0] & (1u << ctx->r[s2])) {
            charge(ctx, 3);
            if (lhu(ctx, rec + 6) & attr_pitch) {
                s32 base = s32(lhu(ctx, effect_pitches + 2 * ctx->r[s2]));
                s32 q = s32(ctx->r[s1] * u32(base)) / 8192;
                s32 p = base - q;
                if (p > base && base + (base >> 1) < -q) p = base + (base >> 1);
                sh(ctx, rec + 4, u32(p));
                charge(ctx, 22);
            }
            move(ctx, a0, s2);
            set(ctx, a1, rec);
            charge(ctx, 2);
            CALL(spu_voice_attr_queue, CHOSEN(0x8006a0b0));
        }
        loop_edge(ctx);
    }
    epilogue(ctx, sound_update_at_frame);
    charge(ctx, 6);
}

// a0 = voice mask: each of voices 0-23 in it keyed off (a key-off refused
// while the library is busy is not retried).
FRAME_CHOSEN(sound_voices_key_off, 32, ra, 24, s1, 20, s0, 16);

void sound_voices_key_off(CpuContext* ctx) {
    prologue(ctx, sound_voices_key_off_frame);
    charge(ctx, 5);
    if (ctx->r[a0] == 0) {
        epilogue(ctx, sound_voices_key_off_frame);
        charge(ctx, 4);
        return;
    }
    move(ctx, s0, a0);
    set(ctx, s1, 0);
    charge(ctx, 2);
    for (; ctx->r[s1] < voices; set(ctx, s1, ctx->r[s1] + 1)) {
        charge(ctx, 5);
        if (ctx->r[s0] & (1u << ctx->r[s1])) {
            set(ctx, a0, sext16(ctx->r[s1]));
            charge(ctx, 2);
            CALL(seq_voice_key_off, CHOSEN(0x8006a2d4));
        }
        loop_edge(ctx);
    }
    epilogue(ctx, sound_voices_key_off_frame);
    charge(ctx, 5);
}
