#include "game/sound/seq_voice_start.h"

#include "game/gpu_lib/checked_div.h"
#include "game/sound/seq_lookup.h"
#include "game/sound/seq_record.h"
#include "game/sound/seq_volume.h"
#include "game/spu_lib1/spu_voice_masks.h"

using namespace kit;
using namespace seq;

namespace {
constexpr u32 minus_one = 0xffffffffu;
constexpr u32 ring_slots = 16;
// The compiler's BREAKs behind the two pan divisions of the direct start
// (divide by zero; overflow 0x14 bytes on), chosen inside the routine.
constexpr u32 left_break_pc = 0x8008fe10;
constexpr u32 right_break_pc = 0x8008fe58;
}  // namespace

// The current note's voice: level 0x7fff until read back, its bit cleared
// from the silence ring, its sample start address and envelope staged (the
// release rate raised by the damper value, at most 31).
void seq_voice_prepare(CpuContext* ctx) {
    u32 v = lh(ctx, note::voice);
    sh(ctx, voice::record(v) + voice::level, 0x7fff);
    charge(ctx, 8);
    for (u32 k = 0; k < ring_slots; k++) {
        u32 slot = voice_silence_ring + 4 * k;
        sw(ctx, slot, lw(ctx, slot) & ~(1u << (v & 31)));
        charge(ctx, 6);
        loop_edge(ctx);
    }
    u32 n = lh(ctx, note::sample);
    u32 k = u32(s32(n - 1) / 2);
    u32 field = (n & 1) ? program::sample_odd : program::sample_even;
    u32 at = staging::record(v);
    sh(ctx, at + staging::start, lhu(ctx, lw(ctx, current_programs) + program::bytes * k + field));
    u32 flags = voice_staging_flags + v;
    sb(ctx, flags, lbu(ctx, flags) | staging::flag_start);
    u32 tone_rec = lw(ctx, current_tones) + tone::bytes * (16 * lb(ctx, note::tone_block) + lb(ctx, note::tone));
    sh(ctx, at + staging::adsr1, lhu(ctx, tone_rec + tone::adsr1));
    u32 w = lhu(ctx, tone_rec + tone::adsr2);
    u32 release = ((w & 0x1f) + lhu(ctx, damper)) & 0xffff;
    charge(ctx, 40);
    if (release >= 32) {
        release = 31;
        charge(ctx, 1);
    }
    sh(ctx, at + staging::adsr2, (w & 0xffe0) | release);
    sb(ctx, flags, lbu(ctx, flags) | staging::flag_adsr1 | staging::flag_adsr2);
    charge(ctx, 10);
}

// a0 = voice (low byte): the current note's noise tone on it. Volumes from
// the note (scaled by its sequence's pair and curved outside a direct note),
// the SPU noise clock from the key's distance to the centre key, pitch 10,
// state 2 (any earlier noise voice back to 1 or 0), and the voice alone in
// the noise set, added to the key-on set.
FRAME_CHOSEN(seq_voice_noise_start, 32, ra, 24, s0, 20, s1, 16);

void seq_voice_noise_start(CpuContext* ctx) {
    prologue(ctx, seq_voice_noise_start_frame);
    set(ctx, s0, ctx->r[a0] & 0xff);
    u32 master = lbu(ctx, lw(ctx, current_header) + bank_header::master_volume);
    u32 a = u32(s32(master * 16383 * lb(ctx, note::volume)) / 16129);
    u32 b = (a * lb(ctx, note::program_volume) * lb(ctx, note::tone_volume)) / 16129;
    u32 left = b, right = b;
    u32 id = lhu(ctx, note::owner);
    charge(ctx, 30);
    if (id != direct_id) {
        u32 r = record_of_id(ctx, id);
        left = ((b * lhu(ctx, r + rec::volume_l)) / 127) & 0xffff;
        right = ((b * lhu(ctx, r + rec::volume_r)) / 127) & 0xffff;
        charge(ctx, 20);
    }
    for (u32 pan_at : {note::tone_pan, note::program_pan, note::pan}) {
        u32 p = lbu(ctx, pan_at);
        if (p > 63) left = (left * (127 - p)) / 63;
        else right = (right * p) / 63;
        charge(ctx, 10);
    }
    charge(ctx, 3);
    if (lh(ctx, mono_flag) == 1) {
        if ((left & 0xffff) < (right & 0xffff)) left = right;
        else right = left;
        charge(ctx, 6);
    }
    charge(ctx, 2);
    if (id != direct_id) {
        left = (left * left) / 16383;
        right = (right * right) / 16383;
        charge(ctx, 10);
    }
    sh(ctx, ctx->r[sp] + 28, left);  // kept across the call in the frame
    sh(ctx, ctx->r[sp] + 30, right);
    set(ctx, a0, (lbu(ctx, note::key) - lbu(ctx, note::centre_key)) & 0x3f);
    charge(ctx, 6);
    CALL(spu_noise_clock_set, CHOSEN(0x80091d40));
    u32 v = ctx->r[s0];
    u32 at = staging::record(v);
    sh(ctx, at + staging::volume_r, lhu(ctx, ctx->r[sp] + 30));
    sh(ctx, at + staging::volume_l, lhu(ctx, ctx->r[sp] + 28));
    u32 flags = voice_staging_flags + v;
    sb(ctx, flags, lbu(ctx, flags) | staging::flag_volume_l | staging::flag_volume_r);
    sh(ctx, voice::record(v) + voice::pitch, 10);
    charge(ctx, 14);
    for (set(ctx, s1, 0); slt(ctx->r[s1], lb(ctx, voice_count)); set(ctx, s1, ctx->r[s1] + 1)) {
        charge(ctx, 7);
        if ((lw(ctx, reserved_voices) & (1u << ctx->r[s1])) == 0) {
            u32 state = voice::record(ctx->r[s1]) + voice::state;
            sb(ctx, state, lbu(ctx, state) & ~2u);
            charge(ctx, 5);
        }
        loop_edge(ctx);
    }
    sb(ctx, voice::record(v) + voice::state, voice::state_noise);

    u32 half = v < 16 ? 0 : 2, bit = mask_bit(v);
    sh(ctx, voice_keyon_mask + half, lhu(ctx, voice_keyon_mask + half) | bit);
    for (u32 h : {0u, 2u})
        sh(ctx, voice_keyoff_mask + h, lhu(ctx, voice_keyoff_mask + h) & ~lhu(ctx, voice_keyon_mask + h));
    u32 reverb = lhu(ctx, voice_reverb_mask + half);
    bool wants_reverb = lbu(ctx, note::tone_mode) & tone::mode_reverb;
    sh(ctx, voice_reverb_mask + half, wants_reverb ? reverb | bit : reverb & ~bit);
    sh(ctx, voice_noise_mask, v < 16 ? bit : 0);
    sh(ctx, voice_noise_mask + 2, v < 16 ? 0 : bit);
    epilogue(ctx, seq_voice_noise_start_frame);
    charge(ctx, 40);
}

// a0 = voice (0-23), a1 = bank, a2 = program, a3 = tone index, stack: key,
// fine value, left and right volume. Under seq busy, the tone starts on that
// voice whatever it was doing, as a note outside any sequence: the louder
// volume and a pan from the two. v0 = the voice, or -1 (busy, voice out of
// range, bank or program refused, or a tone without a sample).
FRAME_CHOSEN(seq_voice_start_direct, 48, ra, 40, s4, 36, s3, 32, s2, 28, s1, 24, s0, 20);

void seq_voice_start_direct(CpuContext* ctx) {
    prologue(ctx, seq_voice_start_direct_frame);
    charge(ctx, 10);
    if (lw(ctx, busy) == 1) {
        set(ctx, v0, minus_one);
        epilogue(ctx, seq_voice_start_direct_frame);
        charge(ctx, 8);
        return;
    }
    sw(ctx, busy, 1);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    charge(ctx, 8);
    auto refuse = [&](u32 n) {
        sw(ctx, busy, 0);
        set(ctx, v0, minus_one);
        epilogue(ctx, seq_voice_start_direct_frame);
        charge(ctx, n);
    };
    if (((ctx->r[s0] & 0xffff) & ~7u) >= voices) {
        refuse(10);
        return;
    }
    set(ctx, a0, sext16(ctx->r[s1]));
    set(ctx, a1, sext16(ctx->r[s2]));
    charge(ctx, 4);
    CALL(seq_bank_program_select, CHOSEN(0x8008fd60));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        refuse(10);
        return;
    }
    const Frame& f = seq_voice_start_direct_frame;
    set(ctx, s4, lw(ctx, arg_slot(ctx, f, 4)));  // key
    sh(ctx, note::owner, direct_id);
    sb(ctx, note::key, ctx->r[s4]);
    sb(ctx, note::fine, lw(ctx, arg_slot(ctx, f, 5)));
    sb(ctx, note::tone, ctx->r[s3]);
    u32 l = sext16(lw(ctx, arg_slot(ctx, f, 6)));
    u32 r = sext16(lw(ctx, arg_slot(ctx, f, 7)));
    u32 volume = l, pan = 64;
    charge(ctx, 20);
    if (slt(r, l)) {
        pan = gpulib::checked_div(ctx, r * 64, l, left_break_pc, left_break_pc + 0x14);
        charge(ctx, 4);
    } else if (slt(l, r)) {
        volume = r;
        pan = 127 - gpulib::checked_div(ctx, l * 64, r, right_break_pc, right_break_pc + 0x14);
        charge(ctx, 5);
    }
    sb(ctx, note::volume, volume);
    sb(ctx, note::pan, pan);
    u32 prog = lw(ctx, current_programs) + program::bytes * sext16(ctx->r[s2]);
    sb(ctx, note::program_volume, lbu(ctx, prog + program::volume));
    sb(ctx, note::program_pan, lbu(ctx, prog + program::pan));
    sb(ctx, note::tone_count, lbu(ctx, prog + program::tone_count));
    u32 index = sext16(16 * lb(ctx, note::tone_block) + sext8(ctx->r[s3]));
    u32 t = lw(ctx, current_tones) + tone::bytes * index;
    sb(ctx, note::tone_priority, lbu(ctx, t + tone::priority));
    sh(ctx, note::sample, lhu(ctx, t + tone::sample));
    sb(ctx, note::tone_volume, lbu(ctx, t + tone::volume));
    sb(ctx, note::tone_pan, lbu(ctx, t + tone::pan));
    sb(ctx, note::centre_key, lbu(ctx, t + tone::centre_key));
    sb(ctx, note::centre_fine, lbu(ctx, t + tone::centre_fine));
    sb(ctx, note::tone_mode, lbu(ctx, t + tone::mode));
    charge(ctx, 40);
    if (lhu(ctx, note::sample) == 0) {
        refuse(8);
        return;
    }
    set(ctx, s0, sext16(ctx->r[s0]));
    sh(ctx, note::voice, ctx->r[s0]);
    u32 vr = voice::record(ctx->r[s0]);
    sh(ctx, vr + voice::owner, direct_id);
    sh(ctx, vr + voice::bank, ctx->r[s1]);
    sh(ctx, vr + voice::program, ctx->r[s2]);
    sh(ctx, vr + voice::tone_block, lb(ctx, note::tone_block));
    sh(ctx, vr + voice::sample, lhu(ctx, note::sample));
    sh(ctx, vr + voice::key, ctx->r[s4]);
    sb(ctx, vr + voice::state, voice::state_on);
    sh(ctx, vr + voice::age, 0);
    sh(ctx, vr + voice::tone, sext8(ctx->r[s3]));
    charge(ctx, 24);
    CALL(seq_voice_prepare, CHOSEN(0x8008ff78));
    charge(ctx, 4);
    if (lhu(ctx, note::sample) == 0xff) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(seq_voice_noise_start, CHOSEN(0x8008ff98));
    } else {
        set(ctx, a0, ctx->r[s4] & 0xffff);
        set(ctx, a1, lw(ctx, arg_slot(ctx, f, 5)) & 0xffff);
        charge(ctx, 4);
        CALL(seq_tone_note_pitch, CHOSEN(0x8008ffc0));
        set(ctx, a0, 1);
        set(ctx, a1, ctx->r[v0] & 0xffff);
        charge(ctx, 2);
        CALL(seq_voice_key_on, CHOSEN(0x8008ffd0));
    }
    sw(ctx, busy, 0);
    move(ctx, v0, s0);
    epilogue(ctx, seq_voice_start_direct_frame);
    charge(ctx, 12);
}
