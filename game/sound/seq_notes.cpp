#include "game/sound/seq_notes.h"

#include "game/sound/seq_lookup.h"
#include "game/sound/seq_record.h"
#include "game/sound/seq_voice_bend.h"
#include "game/sound/seq_voice_choose.h"
#include "game/sound/seq_voice_entries.h"
#include "game/sound/seq_voice_start.h"
#include "game/sound/seq_volume.h"
#include "runtime/cop0.h"

using namespace kit;
using namespace seq;

namespace {
constexpr u32 minus_one = 0xffffffffu;
// seq_note_on's frame: the two tone lists and the number of tones found.
constexpr u32 tones_at = 16, samples_at = 144, found_at = 312;
constexpr u32 list_bytes = 128;
static_assert(samples_at == tones_at + list_bytes);
// The compiler's BREAKs behind the pan divisions of the direct note on,
// chosen inside the routine.
constexpr u32 left_overflow_pc = 0x800914e8;
constexpr u32 right_zero_pc = 0x80091520, right_overflow_pc = 0x80091534;
constexpr u32 break_divide_by_zero = 7 << 10, break_overflow = 6 << 10;
}  // namespace

// a0 = sequence id, a1 = bank, a2 = program, a3 = key; stack: velocity, pan.
// Each tone of the program whose key range holds the key gets a voice (a
// free one or a stolen one), which records the note, is prepared and keyed
// on at the next tick; a sequence's velocity is scaled by the channel's
// volume. v0 = the voices started as a bit mask, 0 when no tone covers the
// key, -1 when the bank or program is refused or some tone got no voice;
// velocity 0 is a note off (v0 = its count).
FRAME_CHOSEN(seq_note_on, 320, ra, 308, fp, 304, s7, 300, s6, 296, s5, 292, s4, 288, s3, 284, s2, 280, s1, 276, s0,
             272);

void seq_note_on(CpuContext* ctx) {
    prologue(ctx, seq_note_on_frame);
    const Frame& f = seq_note_on_frame;
    set(ctx, s0, ctx->r[a0] & 0xffff);
    set(ctx, s1, sext16(ctx->r[a1]));
    set(ctx, s2, ctx->r[a2] & 0xffff);
    set(ctx, s3, ctx->r[a3] & 0xffff);
    set(ctx, s4, lhu(ctx, arg_slot(ctx, f, 4)));
    set(ctx, s5, lhu(ctx, arg_slot(ctx, f, 5)));
    set(ctx, s6, record_of_id(ctx, ctx->r[s0]));
    move(ctx, a0, s1);
    set(ctx, a1, sext16(ctx->r[s2]));
    charge(ctx, 30);
    CALL(seq_bank_program_select, CHOSEN(0x80090e1c));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        set(ctx, v0, minus_one);
        epilogue(ctx, f);
        charge(ctx, 13);
        return;
    }
    sh(ctx, note::owner, ctx->r[s0]);
    sb(ctx, note::key, ctx->r[s3]);
    sb(ctx, note::fine, 0);
    charge(ctx, 6);
    if (ctx->r[s0] == direct_id) {
        sb(ctx, note::volume, ctx->r[s4]);
        charge(ctx, 2);
    } else {
        u32 c = lbu(ctx, ctx->r[s6] + rec::channel);
        s32 volume = s32(lh(ctx, ctx->r[s6] + rec::channel_volume + 2 * c));
        sb(ctx, note::volume, u32(s32(ctx->r[s4]) * volume / 127));
        charge(ctx, 16);
    }
    sb(ctx, note::pan, ctx->r[s5]);
    u32 prog = lw(ctx, current_programs) + program::bytes * sext16(ctx->r[s2]);
    sb(ctx, note::program_volume, lbu(ctx, prog + program::volume));
    sb(ctx, note::program_pan, lbu(ctx, prog + program::pan));
    sb(ctx, note::tone_count, lbu(ctx, prog + program::tone_count));
    charge(ctx, 18);
    if (!slt(lb(ctx, note::tone_block), lhu(ctx, lw(ctx, current_header) + bank_header::program_count))) {
        set(ctx, v0, minus_one);
        epilogue(ctx, f);
        charge(ctx, 13);
        return;
    }
    charge(ctx, 2);
    if (ctx->r[s4] == 0) {
        set(ctx, a0, sext16(ctx->r[s0]));
        move(ctx, a1, s1);
        set(ctx, a2, sext16(ctx->r[s2]));
        move(ctx, a3, s3);
        charge(ctx, 5);
        CALL(seq_note_off, CHOSEN(0x80090f50));
        epilogue(ctx, f);
        charge(ctx, 12);
        return;
    }
    set(ctx, a0, ctx->r[sp] + tones_at);
    set(ctx, a1, ctx->r[sp] + samples_at);
    charge(ctx, 3);
    CALL(seq_tones_for_key, CHOSEN(0x80090f6c));
    set(ctx, s7, 0);
    sw(ctx, ctx->r[sp] + found_at, ctx->r[v0] & 0xff);
    charge(ctx, 4);
    if ((ctx->r[v0] & 0xff) == 0) {
        set(ctx, v0, 0);
        epilogue(ctx, f);
        charge(ctx, 13);
        return;
    }
    for (set(ctx, fp, 0); ctx->r[fp] < lw(ctx, ctx->r[sp] + found_at); set(ctx, fp, (ctx->r[fp] + 1) & 0xff)) {
        {
            u32 base = ctx->r[sp];
            sh(ctx, note::sample, lbu(ctx, base + samples_at + ctx->r[fp]));
            u32 t = lbu(ctx, base + tones_at + ctx->r[fp]);
            sb(ctx, note::tone, t);
            u32 index = (16 * lb(ctx, note::tone_block) + sext8(t)) & 0xffff;
            u32 tr = lw(ctx, current_tones) + tone::bytes * index;
            sb(ctx, note::tone_priority, lbu(ctx, tr + tone::priority));
            sb(ctx, note::tone_volume, lbu(ctx, tr + tone::volume));
            sb(ctx, note::tone_pan, lbu(ctx, tr + tone::pan));
            sb(ctx, note::centre_key, lbu(ctx, tr + tone::centre_key));
            sb(ctx, note::centre_fine, lbu(ctx, tr + tone::centre_fine));
            sb(ctx, note::tone_mode, lbu(ctx, tr + tone::mode));
            set(ctx, a0, 0);
            charge(ctx, 36);
        }
        CALL(seq_voice_choose, CHOSEN(0x80091040));
        sh(ctx, note::voice, ctx->r[v0] & 0xff);
        charge(ctx, 6);
        if (!slt(ctx->r[v0] & 0xff, lb(ctx, voice_count))) {
            set(ctx, s7, minus_one);
            charge(ctx, 2);
            loop_edge(ctx);
            continue;
        }
        {
            u32 vr = voice::record(ctx->r[v0] & 0xff);
            u32 t = lbu(ctx, ctx->r[sp] + tones_at + ctx->r[fp]);
            u32 index = (16 * lb(ctx, note::tone_block) + sext8(t)) & 0xffff;
            u32 tr = lw(ctx, current_tones) + tone::bytes * index;
            sb(ctx, vr + voice::state, voice::state_on);
            sh(ctx, vr + voice::age, 0);
            sh(ctx, vr + voice::owner, ctx->r[s0]);
            sh(ctx, vr + voice::bank, lb(ctx, note::bank));
            sh(ctx, vr + voice::tone_block, lb(ctx, note::tone_block));
            sh(ctx, vr + voice::program, ctx->r[s2]);
            charge(ctx, 20);
            if (ctx->r[s0] != direct_id) {
                sh(ctx, vr + voice::velocity, ctx->r[s4]);
                sh(ctx, vr + voice::channel, lbu(ctx, ctx->r[s6] + rec::channel));
                charge(ctx, 5);
            }
            sb(ctx, vr + voice::pan, ctx->r[s5]);
            sh(ctx, vr + voice::tone, sext8(t));
            sh(ctx, vr + voice::key, ctx->r[s3]);
            sh(ctx, vr + voice::priority, lb(ctx, tr + tone::priority));
            sh(ctx, vr + voice::sample, lhu(ctx, note::sample));
            charge(ctx, 14);
        }
        CALL(seq_voice_prepare, CHOSEN(0x80091180));
        charge(ctx, 4);
        if (lh(ctx, note::sample) == 0xff) {
            set(ctx, a0, lhu(ctx, note::voice) & 0xff);
            charge(ctx, 2);
            CALL(seq_voice_noise_start, CHOSEN(0x800911b0));
        } else {
            CALL(seq_current_note_pitch, CHOSEN(0x800911d0));
            set(ctx, a0, lw(ctx, ctx->r[sp] + found_at));
            set(ctx, a1, ctx->r[v0] & 0xffff);
            charge(ctx, 3);
            CALL(seq_voice_key_on, CHOSEN(0x800911e8));
        }
        set(ctx, s7, ctx->r[s7] | (1u << (lhu(ctx, note::voice) & 31)));
        charge(ctx, 8);
        loop_edge(ctx);
    }
    move(ctx, v0, s7);
    epilogue(ctx, f);
    charge(ctx, 13);
}

// a0 = sequence id, a1 = bank, a2 = program, a3 = key: every unreserved
// voice holding that note, whatever its state, is keyed off at the next tick
// (a noise voice is only freed). v0 = the voices found.
FRAME_CHOSEN(seq_note_off, 48, ra, 40, s5, 36, s4, 32, s3, 28, s2, 24, s1, 20, s0, 16);

void seq_note_off(CpuContext* ctx) {
    prologue(ctx, seq_note_off_frame);
    set(ctx, s1, sext16(ctx->r[a0]));
    set(ctx, s2, sext16(ctx->r[a1]));
    set(ctx, s3, sext16(ctx->r[a2]));
    set(ctx, s4, ctx->r[a3] & 0xffff);
    set(ctx, s5, 0);
    charge(ctx, 16);
    if (!slt(0, lb(ctx, voice_count))) {
        set(ctx, v0, 0);
        epilogue(ctx, seq_note_off_frame);
        charge(ctx, 9);
        return;
    }
    for (set(ctx, s0, 0); slt(ctx->r[s0], lb(ctx, voice_count)); set(ctx, s0, ctx->r[s0] + 1)) {
        u32 vr = voice::record(ctx->r[s0]);
        charge(ctx, 8);
        if ((lw(ctx, reserved_voices) & (1u << ctx->r[s0])) != 0 || lh(ctx, vr + voice::key) != ctx->r[s4] ||
            lh(ctx, vr + voice::program) != ctx->r[s3] || lh(ctx, vr + voice::owner) != ctx->r[s1] ||
            lh(ctx, vr + voice::bank) != ctx->r[s2]) {
            charge(ctx, 12);
            loop_edge(ctx);
            continue;
        }
        charge(ctx, 14);
        if (lh(ctx, vr + voice::sample) == 0xff) {
            move(ctx, a0, s0);
            charge(ctx, 1);
            CALL(seq_voice_clear, CHOSEN(0x80091420));
        } else {
            sh(ctx, note::voice, ctx->r[s0]);
            set(ctx, a0, 0);
            charge(ctx, 3);
            CALL(seq_voice_key_off_current, CHOSEN(0x80091438));
        }
        set(ctx, s5, ctx->r[s5] + 1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    move(ctx, v0, s5);
    epilogue(ctx, seq_note_off_frame);
    charge(ctx, 9);
}

// a0 = bank, a1 = program, a2 = key; stack: left and right volume. The note
// outside any sequence (id 33), at the louder volume with a pan from the two.
// v0 as seq_note_on's.
FRAME_CHOSEN(seq_direct_note_on, 32, ra, 24);

void seq_direct_note_on(CpuContext* ctx) {
    prologue(ctx, seq_direct_note_on_frame);
    const Frame& f = seq_direct_note_on_frame;
    u32 l = lhu(ctx, arg_slot(ctx, f, 4));
    u32 r = lhu(ctx, arg_slot(ctx, f, 5));
    u32 velocity = l, pan = 64;
    charge(ctx, 10);
    if (r < l) {
        div(ctx, r * 64, l);
        charge(ctx, 4);
        if (l == 0xffffffffu && r * 64 == 0x80000000u) mips_break(ctx, left_overflow_pc, break_overflow);
        pan = ctx->lo;
        charge(ctx, 6);
    } else if (l < r) {
        velocity = r;
        div(ctx, l * 64, r);
        charge(ctx, 4);
        if (r == 0) mips_break(ctx, right_zero_pc, break_divide_by_zero);
        if (r == 0xffffffffu && l * 64 == 0x80000000u) mips_break(ctx, right_overflow_pc, break_overflow);
        pan = 127 - ctx->lo;
        charge(ctx, 8);
    }
    set(ctx, a3, ctx->r[a2] & 0xffff);
    set(ctx, a2, sext16(ctx->r[a1]));
    set(ctx, a1, sext16(ctx->r[a0]));
    set(ctx, a0, direct_id);
    sw(ctx, ctx->r[sp] + 16, velocity & 0xffff);
    sw(ctx, ctx->r[sp] + 20, pan & 0xffff);
    charge(ctx, 10);
    CALL(seq_note_on, CHOSEN(0x80091540));
    epilogue(ctx, f);
    charge(ctx, 3);
}

// a0 = bank, a1 = program, a2 = key: seq_note_off for the direct-note id.
FRAME_CHOSEN(seq_direct_note_off, 24, ra, 16);

void seq_direct_note_off(CpuContext* ctx) {
    prologue(ctx, seq_direct_note_off_frame);
    set(ctx, a3, ctx->r[a2] & 0xffff);
    set(ctx, a2, sext16(ctx->r[a1]));
    set(ctx, a1, sext16(ctx->r[a0]));
    set(ctx, a0, direct_id);
    charge(ctx, 8);
    CALL(seq_note_off, CHOSEN(0x80091580));
    epilogue(ctx, seq_direct_note_off_frame);
    charge(ctx, 3);
}
