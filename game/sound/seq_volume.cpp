#include "game/sound/seq_volume.h"

#include "game/sound/seq_lookup.h"
#include "game/sound/seq_record.h"

using namespace kit;
using namespace seq;

namespace {

// The inputs of the volume formula: the velocity term, the bank's master
// volume, program and tone volume, the sequence's volume pair (when the
// voice belongs to a sequence), the tone, program and third pan, and whether
// the loudness curve applies.
struct VolumeInputs {
    u32 s, b, p, t;
    bool by_sequence;
    u32 sl, sr;
    u32 tp, pp, q;
    bool curve;
};

struct Volumes {
    u32 l, r;
};

void pan_apply(Volumes& v, u32 pan) {
    if (pan <= 63) v.r = (v.r * pan) / 63;
    else v.l = (v.l * (127 - pan)) / 63;
}

// Every product 32 bits, every quotient truncated; the first division signed,
// the rest unsigned. Charges its own instructions.
Volumes volume_formula(CpuContext* ctx, const VolumeInputs& in) {
    u32 a = u32(s32(in.b * 16383 * in.s) / 16129);
    u32 v = (a * in.p * in.t) / 16129;
    Volumes out{v, v};
    if (in.by_sequence) {
        out.l = (v * in.sl) / 127;
        out.r = (v * in.sr) / 127;
    }
    pan_apply(out, in.tp);
    pan_apply(out, in.pp);
    pan_apply(out, in.q);
    charge(ctx, 60);
    if (lh(ctx, mono_flag) == 1) {
        u32 l = out.l & 0xffff, r = out.r & 0xffff;
        if (l < r) out.l = r;
        else out.r = l;
        charge(ctx, 6);
    }
    if (in.curve) {
        out.l = (out.l * out.l) / 16383;
        out.r = (out.r * out.r) / 16383;
        charge(ctx, 14);
    }
    return out;
}

void volumes_stage(CpuContext* ctx, u32 v, const Volumes& out, u32 flag_bits) {
    u32 at = staging::record(v);
    sh(ctx, at + staging::volume_l, out.l);
    sh(ctx, at + staging::volume_r, out.r);
    u32 flags = voice_staging_flags + v;
    sb(ctx, flags, lbu(ctx, flags) | flag_bits);
    charge(ctx, 8);
}

// The tone record of a voice: its tone-block index and tone index.
u32 voice_tone(CpuContext* ctx, u32 record) {
    u32 index = lh(ctx, record + voice::tone_block) * 16 + lh(ctx, record + voice::tone);
    return lw(ctx, current_tones) + tone::bytes * index;
}

constexpr u32 volume_flags = staging::flag_volume_l | staging::flag_volume_r;

}  // namespace

// a1 = pitch: the current note's voice gets its volumes from the note, its
// program, tone and bank and (outside a direct note) its sequence's volume
// pair with the loudness curve; its pitch is staged and recorded; it joins
// the key-on set (and the reverb set when its tone asks), leaves the noise
// set, and every voice to be keyed on leaves the key-off set.
void seq_voice_key_on(CpuContext* ctx) {
    u32 master = lbu(ctx, lw(ctx, current_header) + bank_header::master_volume);
    u32 v = lh(ctx, note::voice);
    u32 id = lh(ctx, note::owner);
    bool by_sequence = id != direct_id;
    VolumeInputs in{lb(ctx, note::volume), master, lb(ctx, note::program_volume), lb(ctx, note::tone_volume),
                    by_sequence, 0, 0, lbu(ctx, note::tone_pan), lbu(ctx, note::program_pan), lbu(ctx, note::pan),
                    by_sequence};
    charge(ctx, 20);
    if (by_sequence) {
        u32 r = record_of_id(ctx, id);
        in.sl = lhu(ctx, r + rec::volume_l);
        in.sr = lhu(ctx, r + rec::volume_r);
        charge(ctx, 14);
    }
    Volumes out = volume_formula(ctx, in);
    u32 pitch = ctx->r[a1] & 0xffff;
    sh(ctx, staging::record(v) + staging::pitch, pitch);
    volumes_stage(ctx, v, out, volume_flags | staging::flag_pitch);
    sh(ctx, voice::record(v) + voice::pitch, pitch);

    u32 half = v < 16 ? 0 : 2, bit = mask_bit(v);
    u32 reverb = lhu(ctx, voice_reverb_mask + half);
    bool wants_reverb = lbu(ctx, note::tone_mode) & tone::mode_reverb;
    sh(ctx, voice_reverb_mask + half, wants_reverb ? reverb | bit : reverb & ~bit);
    sh(ctx, voice_noise_mask + half, lhu(ctx, voice_noise_mask + half) & ~bit);
    sh(ctx, voice_keyon_mask + half, lhu(ctx, voice_keyon_mask + half) | bit);
    for (u32 h : {0u, 2u})
        sh(ctx, voice_keyoff_mask + h, lhu(ctx, voice_keyoff_mask + h) & ~lhu(ctx, voice_keyon_mask + h));
    charge(ctx, 40);
}

// a0 = sequence id, a1/a2 = left/right volume (above 126 kept as 127): the
// pair is stored in the sequence's record and every unreserved voice of the
// sequence and its current bank gets its volume again. v0 = the id.
FRAME_CHOSEN(seq_volume_apply, 40, ra, 32, s2, 28, s1, 24, s0, 20);

void seq_volume_apply(CpuContext* ctx) {
    prologue(ctx, seq_volume_apply_frame);
    set(ctx, s1, sext16(ctx->r[a0]));
    set(ctx, s2, record_of_id(ctx, ctx->r[s1]));
    u32 r = ctx->r[s2];
    sh(ctx, r + rec::volume_l, ctx->r[a1]);
    sh(ctx, r + rec::volume_r, ctx->r[a2]);
    charge(ctx, 16);
    for (u32 side : {rec::volume_l, rec::volume_r}) {
        charge(ctx, 3);
        if (lhu(ctx, r + side) >= 127) {
            sh(ctx, r + side, 127);
            charge(ctx, 2);
        }
    }
    set(ctx, s0, 0);
    charge(ctx, 1);
    while (slt(ctx->r[s0], lb(ctx, voice_count))) {
        u32 vr = voice::record(ctx->r[s0]);
        u32 sr = ctx->r[s2];
        charge(ctx, 10);
        if ((lw(ctx, reserved_voices) & (1u << ctx->r[s0])) == 0 && lh(ctx, vr + voice::owner) == ctx->r[s1] &&
            lh(ctx, vr + voice::bank) == lb(ctx, sr + rec::bank)) {
            set(ctx, a0, lh(ctx, vr + voice::bank));
            set(ctx, a1, lh(ctx, vr + voice::tone_block));
            charge(ctx, 8);
            CALL(seq_bank_program_select, CHOSEN(0x80092a10));
            vr = voice::record(ctx->r[s0]);
            sr = ctx->r[s2];
            u32 channel = lh(ctx, vr + voice::channel);
            s32 velocity = s32(lh(ctx, vr + voice::velocity));
            s32 channel_volume = s32(lh(ctx, sr + rec::channel_volume + 2 * channel));
            u32 program = lw(ctx, current_programs) + program::bytes * lh(ctx, vr + voice::program);
            u32 tone_rec = voice_tone(ctx, vr);
            VolumeInputs in{u32(velocity * channel_volume / 127),
                            lbu(ctx, lw(ctx, current_header) + bank_header::master_volume),
                            lbu(ctx, program + program::volume),
                            lbu(ctx, tone_rec + tone::volume),
                            true,
                            lhu(ctx, sr + rec::volume_l),
                            lhu(ctx, sr + rec::volume_r),
                            lbu(ctx, tone_rec + tone::pan),
                            lbu(ctx, program + program::pan),
                            lbu(ctx, vr + voice::pan),
                            true};
            charge(ctx, 40);
            volumes_stage(ctx, ctx->r[s0], volume_formula(ctx, in), volume_flags);
        }
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    move(ctx, v0, s1);
    epilogue(ctx, seq_volume_apply_frame);
    charge(ctx, 6);
}

// a0 = sequence id, a1 = bank, a2 = program, a3 = channel volume, stack =
// channel pan (0 taken as 1 for both): every unreserved voice of that note's
// program, whatever its channel, gets its volume again; a current channel
// volume of 0 becomes 1 when a voice matches. v0 = the voices updated.
FRAME_CHOSEN(seq_program_volume_apply, 48, ra, 40, s4, 36, s3, 32, s2, 28, s1, 24, s0, 20, s5, 16);

void seq_program_volume_apply(CpuContext* ctx) {
    prologue(ctx, seq_program_volume_apply_frame);
    set(ctx, s1, sext16(ctx->r[a0]));
    set(ctx, s2, sext16(ctx->r[a1]));
    set(ctx, s3, sext16(ctx->r[a2]));
    set(ctx, s4, ctx->r[a3]);
    set(ctx, s5, lw(ctx, arg_slot(ctx, seq_program_volume_apply_frame, 4)));
    move(ctx, a0, s2);
    move(ctx, a1, s3);
    charge(ctx, 14);
    CALL(seq_bank_program_select, CHOSEN(0x80093090));
    sh(ctx, note::owner, ctx->r[s1]);
    charge(ctx, 4);
    if ((ctx->r[s5] & 0xffff) == 0) set(ctx, s5, 1);
    if ((ctx->r[s4] & 0xffff) == 0) set(ctx, s4, 1);
    u32 count = 0;
    set(ctx, s0, 0);
    charge(ctx, 8);
    while (slt(ctx->r[s0], lb(ctx, voice_count))) {
        u32 vr = voice::record(ctx->r[s0]);
        charge(ctx, 12);
        if ((lw(ctx, reserved_voices) & (1u << ctx->r[s0])) == 0 && lh(ctx, vr + voice::owner) == ctx->r[s1] &&
            lh(ctx, vr + voice::program) == ctx->r[s3] && lh(ctx, vr + voice::bank) == ctx->r[s2]) {
            u32 sr = record_of_id(ctx, ctx->r[s1]);
            u32 cv = sr + rec::channel_volume + 2 * lbu(ctx, sr + rec::channel);
            u32 volume = sext16(ctx->r[s4]);
            charge(ctx, 12);
            if (lh(ctx, cv) != volume && lh(ctx, cv) == 0) {
                sh(ctx, cv, 1);
                charge(ctx, 2);
            }
            u32 program = lw(ctx, current_programs) + program::bytes * ctx->r[s3];
            u32 tone_rec = voice_tone(ctx, vr);
            VolumeInputs in{u32(s32(lh(ctx, vr + voice::velocity)) * s32(volume) / 127),
                            lbu(ctx, lw(ctx, current_header) + bank_header::master_volume),
                            lbu(ctx, program + program::volume),
                            lbu(ctx, tone_rec + tone::volume),
                            true,
                            lhu(ctx, sr + rec::volume_l),
                            lhu(ctx, sr + rec::volume_r),
                            lbu(ctx, tone_rec + tone::pan),
                            lbu(ctx, program + program::pan),
                            ctx->r[s5] & 0xff,
                            true};
            charge(ctx, 40);
            volumes_stage(ctx, ctx->r[s0], volume_formula(ctx, in), volume_flags);
            count++;
        }
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    set(ctx, v0, count);
    epilogue(ctx, seq_program_volume_apply_frame);
    charge(ctx, 10);
}

// a0 = sequence id, a1/a2 = addresses of two halfwords: the volume pair.
void seq_volume_get(CpuContext* ctx) {
    sh(ctx, note::owner, ctx->r[a0]);
    u32 r = record_of_id(ctx, ctx->r[a0] & 0xffff);
    sh(ctx, ctx->r[a1], lhu(ctx, r + rec::volume_l));
    sh(ctx, ctx->r[a2], lhu(ctx, r + rec::volume_r));
    set(ctx, v0, sext16(ctx->r[a0]));
    charge(ctx, 24);
}

// a0 = sequence id: v0 = the left volume.
void seq_volume_left_get(CpuContext* ctx) {
    sh(ctx, note::owner, ctx->r[a0]);
    set(ctx, v0, lh(ctx, record_of_id(ctx, ctx->r[a0] & 0xffff) + rec::volume_l));
    charge(ctx, 18);
}

// a0 = sequence id: v0 = the right volume.
void seq_volume_right_get(CpuContext* ctx) {
    sh(ctx, note::owner, ctx->r[a0]);
    set(ctx, v0, lh(ctx, record_of_id(ctx, ctx->r[a0] & 0xffff) + rec::volume_r));
    charge(ctx, 18);
}
