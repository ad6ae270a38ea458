#include "game/sound/seq_lookup.h"

#include "game/sound/seq_words.h"

using namespace kit;
using namespace seq;

// a0 = bank (bits 4-15 clear), a1 = program (signed 16 bits): the bank's
// tables, the bank, the program and its tone-block index become the current
// ones. v0 = 0, or -1 (nothing written) for a bank that is not open or a
// program not below the programs per bank.
void seq_bank_program_select(CpuContext* ctx) {
    charge(ctx, 3);
    if (ctx->r[a0] & 0xfff0) {
        set(ctx, v0, 0xffffffffu);
        charge(ctx, 2);
        return;
    }
    set(ctx, a0, sext16(ctx->r[a0]));
    set(ctx, a1, sext16(ctx->r[a1]));
    charge(ctx, 6);
    if (lbu(ctx, bank_status + ctx->r[a0]) != 1 || !slt(ctx->r[a1], lh(ctx, programs_per_bank))) {
        set(ctx, v0, 0xffffffffu);
        charge(ctx, 6);
        return;
    }
    set(ctx, t0, lw(ctx, bank_programs + 4 * ctx->r[a0]));
    set(ctx, t1, lw(ctx, bank_headers + 4 * ctx->r[a0]));
    set(ctx, t2, lw(ctx, bank_tones + 4 * ctx->r[a0]));
    sb(ctx, note::bank, ctx->r[a0]);
    sb(ctx, note::program, ctx->r[a1]);
    sw(ctx, current_tones, ctx->r[t2]);
    sw(ctx, current_header, ctx->r[t1]);
    sw(ctx, current_programs, ctx->r[t0]);
    sb(ctx, note::tone_block, lbu(ctx, ctx->r[t0] + program::bytes * ctx->r[a1] + program::tone_block));
    set(ctx, v0, 0);
    charge(ctx, 24);
}

// a0 = bank, a1 = program, a2 = tone, a3 = a 24-byte destination: the tone
// record of the program is copied there (bytes +0 to +13 and the halfwords
// +0x10 to +0x16). v0 = 0, or -1 (nothing copied) for a bank that is not
// open; a bank outside 0-15 counts as not open. A program the selection
// refuses copies the tone of the program selected before.
FRAME_CHOSEN(seq_tone_attr_get, 32, ra, 28, s2, 24, s1, 20, s0, 16);

void seq_tone_attr_get(CpuContext* ctx) {
    prologue(ctx, seq_tone_attr_get_frame);
    set(ctx, a0, sext16(ctx->r[a0]));
    charge(ctx, 6);
    if (ctx->r[a0] >= banks || lbu(ctx, bank_status + ctx->r[a0]) != 1) {
        set(ctx, v0, 0xffffffffu);
        epilogue(ctx, seq_tone_attr_get_frame);
        charge(ctx, 8);
        return;
    }
    set(ctx, s0, sext16(ctx->r[a2]));
    move(ctx, s1, a3);
    set(ctx, a1, sext16(ctx->r[a1]));
    charge(ctx, 5);
    CALL(seq_bank_program_select, CHOSEN(0x8008fa4c));
    u32 offset = sra((lb(ctx, note::tone_block) << 20) + (ctx->r[s0] << 16), 11);
    set(ctx, s2, lw(ctx, current_tones) + offset);
    for (u32 i = 0; i < 14; i++) sb(ctx, ctx->r[s1] + i, lbu(ctx, ctx->r[s2] + i));
    for (u32 i = 0x10; i <= 0x16; i += 2) sh(ctx, ctx->r[s1] + i, lhu(ctx, ctx->r[s2] + i));
    set(ctx, v0, 0);
    epilogue(ctx, seq_tone_attr_get_frame);
    charge(ctx, 10 + 14 * 2 + 4 * 2 + 6);
}

// a0 = bank, a1 = sample number (signed 16 bits, counted from 1): v0 = the
// sample's sound-RAM byte address from the program table, or -1 when the
// bank is refused. Sample 0 reads the halfword of sample 2.
FRAME_CHOSEN(seq_sample_addr_get, 24, ra, 20, s0, 16);

void seq_sample_addr_get(CpuContext* ctx) {
    prologue(ctx, seq_sample_addr_get_frame);
    set(ctx, s0, sext16(ctx->r[a1]));
    set(ctx, a1, 0);
    charge(ctx, 5);
    CALL(seq_bank_program_select, CHOSEN(0x8008fc58));
    charge(ctx, 3);
    if (ctx->r[v0] == 0xffffffffu) {
        epilogue(ctx, seq_sample_addr_get_frame);
        charge(ctx, 3);
        return;
    }
    u32 n = ctx->r[s0];
    u32 programs = lw(ctx, current_programs);
    u32 at = (n & 1) ? programs + program::bytes * sra(n - 1, 1) + program::sample_odd
                     : programs + program::bytes * u32(s32(n - 1) / 2) + program::sample_even;
    set(ctx, v0, lhu(ctx, at) << 3);
    epilogue(ctx, seq_sample_addr_get_frame);
    charge(ctx, 14);
}

// a0 = note, a1 = fine offset (1/128 semitone), a2 = centre key (low byte),
// a3 = centre fine tune (low byte): v0 = the pitch register value, doubling
// every 12 semitones above the centre key and 0x3fff from 24 above.
void seq_pitch_from_note(CpuContext* ctx) {
    s32 f = s16(u16((ctx->r[a3] & 0xff) + ctx->r[a1]));
    s32 c = f / 128;
    s32 r = f - 128 * c;
    u32 k = ctx->r[a0] + u32(c) - (ctx->r[a2] & 0xff);
    charge(ctx, 14);
    if (r < 0) {
        r += 128;
        k -= 1;
        charge(ctx, 2);
    }
    s32 k16 = s16(u16(k));
    s32 o = k16 / 12;
    s32 s = k16 - 12 * o;
    s32 e = o - 2;
    charge(ctx, 10);
    if (s < 0) {
        s += 12;
        e = o - 3;
        charge(ctx, 2);
    }
    s32 p = s32(lhu(ctx, semitone_table + 2 * u32(s)) * lhu(ctx, fine_table + 2 * u32(r)));
    charge(ctx, 10);
    s32 e16 = s16(u16(u32(e)));
    if (e16 >= 0) {
        set(ctx, v0, 0x3fff);
        charge(ctx, 3);
        return;
    }
    u32 shift = u32(-e16);
    u32 result = srl(u32(p >> 16) + sll(1, shift - 1), shift);
    set(ctx, v0, result & 0xffff);
    charge(ctx, 9);
}

// v0 = the pitch of the current note's key for the current tone.
FRAME_CHOSEN(seq_current_note_pitch, 24, ra, 16);

void seq_current_note_pitch(CpuContext* ctx) {
    prologue(ctx, seq_current_note_pitch_frame);
    set(ctx, a0, lb(ctx, note::key));
    set(ctx, a1, 0);
    set(ctx, a2, lbu(ctx, note::centre_key));
    set(ctx, a3, lbu(ctx, note::centre_fine));
    charge(ctx, 6);
    CALL(seq_pitch_from_note, CHOSEN(0x8009184c));
    set(ctx, v0, ctx->r[v0] & 0xffff);
    epilogue(ctx, seq_current_note_pitch_frame);
    charge(ctx, 4);
}

// a0 = note, a1 = fine offset: v0 = the pitch for the current program's
// current tone.
FRAME_CHOSEN(seq_tone_note_pitch, 24, ra, 16);

void seq_tone_note_pitch(CpuContext* ctx) {
    prologue(ctx, seq_tone_note_pitch_frame);
    u32 x = lb(ctx, note::tone_block) * 16 + lb(ctx, note::tone);
    u32 record = lw(ctx, current_tones) + sra(x << 16, 11);
    set(ctx, a0, sext16(ctx->r[a0]));
    set(ctx, a1, sext16(ctx->r[a1]));
    set(ctx, a2, lbu(ctx, record + tone::centre_key));
    set(ctx, a3, lbu(ctx, record + tone::centre_fine));
    charge(ctx, 16);
    CALL(seq_pitch_from_note, CHOSEN(0x800918b0));
    set(ctx, v0, ctx->r[v0] & 0xffff);
    epilogue(ctx, seq_tone_note_pitch_frame);
    charge(ctx, 4);
}
