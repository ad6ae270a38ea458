#include "game/sound/seq_voice_bend.h"

#include "game/sound/seq_lookup.h"
#include "game/sound/seq_voice_entries.h"
#include "game/sound/seq_words.h"

using namespace kit;
using namespace seq;

// a0 = voice, a1 = sequence id, a2 = bank, a3 = program, stack = bend
// (0-127, 64 = none): a voice of that note gets its pitch staged for the key
// and fine offset the bend gives with its tone's ranges (63 steps up, 64
// down). v0 = 1, or 0 for a voice of another note.
FRAME_CHOSEN(seq_voice_bend, 32, ra, 24, s0, 20, s1, 16);

void seq_voice_bend(CpuContext* ctx) {
    prologue(ctx, seq_voice_bend_frame);
    u32 bend = lw(ctx, arg_slot(ctx, seq_voice_bend_frame, 4));
    set(ctx, s0, sext16(ctx->r[a0]));
    set(ctx, s1, voice::record(ctx->r[s0]));
    u32 r = ctx->r[s1];
    charge(ctx, 12);
    if (lh(ctx, r + voice::owner) != sext16(ctx->r[a1]) || lh(ctx, r + voice::bank) != sext16(ctx->r[a2]) ||
        lh(ctx, r + voice::program) != sext16(ctx->r[a3])) {
        set(ctx, v0, 0);
        epilogue(ctx, seq_voice_bend_frame);
        charge(ctx, 12);
        return;
    }
    s32 d = s16(u16(bend - 64));
    u32 tone_index = sext16(lb(ctx, note::tone_block) * 16 + (lhu(ctx, r + voice::tone)));
    u32 tone_rec = lw(ctx, current_tones) + tone::bytes * tone_index;
    s32 k = s32(lhu(ctx, r + voice::key));
    s32 key = k, fine = 0;
    charge(ctx, 20);
    if (d > 0) {
        s32 x = s32(lbu(ctx, tone_rec + tone::bend_up)) * d;
        s32 q = x / 63;
        key = k + q;
        fine = 2 * (x - 63 * q);
        charge(ctx, 14);
    } else if (d < 0) {
        s32 x = s32(lbu(ctx, tone_rec + tone::bend_down)) * d;
        s32 q = x / 64;
        key = k + q - 1;
        fine = 2 * (x - 64 * q) + 127;
        charge(ctx, 16);
    }
    sh(ctx, note::voice, ctx->r[s0]);
    sb(ctx, note::tone, lhu(ctx, r + voice::tone));
    set(ctx, a0, u32(key) & 0xffff);
    set(ctx, a1, u32(fine) & 0xffff);
    charge(ctx, 8);
    CALL(seq_tone_note_pitch, CHOSEN(0x800926f0));
    sh(ctx, staging::record(ctx->r[s0]) + staging::pitch, ctx->r[v0]);
    u32 flags = voice_staging_flags + ctx->r[s0];
    sb(ctx, flags, lbu(ctx, flags) | staging::flag_pitch);
    set(ctx, v0, 1);
    epilogue(ctx, seq_voice_bend_frame);
    charge(ctx, 14);
}

// a0 = sequence id: every unreserved voice of it is keyed off at the next tick.
FRAME_CHOSEN(seq_voices_key_off, 32, ra, 24, s1, 20, s0, 16);

void seq_voices_key_off(CpuContext* ctx) {
    prologue(ctx, seq_voices_key_off_frame);
    set(ctx, s1, sext16(ctx->r[a0]));
    set(ctx, s0, 0);
    charge(ctx, 5);
    while (slt(ctx->r[s0], lb(ctx, voice_count))) {
        u32 r = voice::record(ctx->r[s0]);
        charge(ctx, 8);
        if ((lw(ctx, reserved_voices) & (1u << ctx->r[s0])) == 0 && lh(ctx, r + voice::owner) == ctx->r[s1]) {
            sh(ctx, note::voice, ctx->r[s0]);
            set(ctx, a0, 0);
            charge(ctx, 6);
            CALL(seq_voice_key_off_current, CHOSEN(0x80092f20));
        }
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    epilogue(ctx, seq_voices_key_off_frame);
    charge(ctx, 5);
}

// a0 = voice (low byte): free in its record (state, sample and pitch 0), no
// key-off requested.
void seq_voice_clear(CpuContext* ctx) {
    u32 r = voice::record(ctx->r[a0] & 0xff);
    sb(ctx, r + voice::state, 0);
    sh(ctx, r + voice::sample, 0);
    sh(ctx, r + voice::pitch, 0);
    charge(ctx, 12);
}
