#include "game/engine/random.h"
#include "game/sound/seq_lookup.h"
#include "game/sound/seq_words.h"
#include "game/sound/sound_effects.h"
#include "game/spu_lib1/spu_voice_alloc.h"
#include "game/spu_lib1/spu_voice_setup.h"

using namespace kit;

namespace {

// The records in the frame.
constexpr u32 info_at = 16;   // EffectVoiceInfo for spu_voice_slot_set
constexpr u32 attr_at = 40;   // VoiceAttrRecord for spu_voice_attr_queue
constexpr u32 copy_at = 56;   // the tone record's copy

namespace info {
constexpr u32 sample = 0, bank = 2, pitch = 4, key = 6, tone = 8, program = 10, tone_block = 12;
}
namespace attr {
constexpr u32 left = 0, right = 2, pitch = 4, mask = 6, start = 8, adsr1 = 10, adsr2 = 12;
}


}  // namespace

// a0 = sound word (tone mask 0-15, program 16-22, second bank 30, priority
// 127 when bit 31), a1 = note (low byte), a2/a3 = left/right volume, stack
// argument = note spread. One voice is taken per tone of the mask (one for a
// mask of 0 or 1); each lowest voice plays the lowest tone left, with its
// pitch, sample address, envelope and volumes staged, then all are keyed on
// with reverb at the next tick. A voice whose bank is not open is staged
// silent (volume 0). v0 = the voice mask, or -1 when no voices could be had.
FRAME_CHOSEN(sound_voice_start, 144, ra, 140, fp, 136, s7, 132, s6, 128, s5, 124, s4, 120, s3, 116, s2, 112,
             s1, 108, s0, 104);

void sound_voice_start(CpuContext* ctx) {
    prologue(ctx, sound_voice_start_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    move(ctx, s3, a3);
    set(ctx, s4, lw(ctx, arg_slot(ctx, sound_voice_start_frame, 4)));
    charge(ctx, 18);
    if (ctx->r[s4] != 0) {
        set(ctx, a0, ctx->r[s4] << 1);
        charge(ctx, 1);
        CALL(random_next, CHOSEN(0x8006a53c));
        set(ctx, s4, ctx->r[v0] - ctx->r[s4]);
        charge(ctx, 2);
    }

    u32 tones = ctx->r[s0] & 0xffff;
    u32 count = tones < 2 ? 1 : u32(__builtin_popcount(tones));
    set(ctx, s5, count);
    charge(ctx, 6 + 6 * 16);
    CALL(spu_busy_take, CHOSEN(0x8006a5a0));
    set(ctx, a0, ctx->r[s5] & 0xff);
    set(ctx, a1, (ctx->r[s0] & 0x80000000u) ? 127 : 0);
    charge(ctx, 5);
    CALL(spu_voices_alloc, CHOSEN(0x8006a5bc));
    move(ctx, s5, v0);
    charge(ctx, 3);
    if (slt(0, ctx->r[s5])) {
        mtc2(ctx, s5, gte_lzcs);
        mfc2(ctx, t0, gte_lzcr);
        set(ctx, s6, 32 - ctx->r[t0]);  // one more than the highest voice
        u32 bank_word = (ctx->r[s0] & 0x40000000u) ? seq::level_bank_id : seq::effects_bank_id;
        set(ctx, fp, lh(ctx, bank_word));
        set(ctx, s7, (ctx->r[s0] >> 16) & 0x7f);
        move(ctx, a0, fp);
        move(ctx, a1, s7);
        charge(ctx, 14);
        CALL(spu_program_tone_block, CHOSEN(0x8006a604));
        u32 sp_ = ctx->r[sp];
        sh(ctx, sp_ + info_at + info::bank, ctx->r[fp]);
        sh(ctx, sp_ + info_at + info::program, ctx->r[s7]);
        sh(ctx, sp_ + info_at + info::tone_block, ctx->r[v0]);
        sh(ctx, sp_ + attr_at + attr::left, ctx->r[s2]);
        sh(ctx, sp_ + attr_at + attr::right, ctx->r[s3]);
        sh(ctx, sp_ + attr_at + attr::mask, 0);
        // From here: s0 = tones left, s1 = note, s2 = voice, s3 = search start.
        set(ctx, s1, sext16((ctx->r[s1] & 0xff) + ctx->r[s4]));
        set(ctx, s0, tones);
        set(ctx, s2, 0);
        set(ctx, s3, 0);
        charge(ctx, 16);
        for (; slt(ctx->r[s2], ctx->r[s6]); set(ctx, s2, ctx->r[s2] + 1)) {
            charge(ctx, 4);
            if (ctx->r[s0] == 0) break;
            charge(ctx, 4);
            if ((ctx->r[s5] & (1u << ctx->r[s2])) == 0) {
                loop_edge(ctx);
                continue;
            }
            u32 t = ctx->r[s3];
            while (t < 16 && (ctx->r[s0] & (1u << t)) == 0) t++;
            charge(ctx, 5 + 5 * (t - ctx->r[s3]));
            if (t >= 16) {
                loop_edge(ctx);
                continue;
            }
            set(ctx, s4, t);
            set(ctx, s3, t + 1);
            u32 copy = ctx->r[sp] + copy_at;
            move(ctx, a0, fp);
            move(ctx, a1, s7);
            move(ctx, a2, s4);
            set(ctx, a3, copy);
            charge(ctx, 6);
            CALL(seq_tone_attr_get, CHOSEN(0x8006a668));
            move(ctx, a0, s1);
            set(ctx, a1, 0);
            set(ctx, a2, lbu(ctx, ctx->r[sp] + copy_at + seq::tone::centre_key));
            set(ctx, a3, lbu(ctx, ctx->r[sp] + copy_at + seq::tone::centre_fine));
            charge(ctx, 6);
            CALL(seq_pitch_from_note, CHOSEN(0x8006a680));
            {
                u32 s = ctx->r[sp];
                u32 c = s + copy_at;
                sh(ctx, s + attr_at + attr::pitch, ctx->r[v0]);
                sh(ctx, s + info_at + info::pitch, ctx->r[v0]);
                sh(ctx, seq::effect_pitches + 2 * ctx->r[s2], ctx->r[v0]);
                sh(ctx, s + info_at + info::sample, lhu(ctx, c + seq::tone::sample));
                sh(ctx, s + info_at + info::key, lbu(ctx, c + seq::tone::centre_key));
                sh(ctx, s + info_at + info::tone, ctx->r[s4]);
                move(ctx, a0, s2);
                set(ctx, a1, s + info_at);
                charge(ctx, 16);
            }
            CALL(spu_voice_slot_set, CHOSEN(0x8006a6c8));
            move(ctx, a0, fp);
            set(ctx, a1, lh(ctx, ctx->r[sp] + copy_at + seq::tone::sample));
            charge(ctx, 3);
            CALL(seq_sample_addr_get, CHOSEN(0x8006a6d8));
            {
                u32 s = ctx->r[sp];
                u32 c = s + copy_at;
                sh(ctx, s + attr_at + attr::start, sra(ctx->r[v0], 3));
                sh(ctx, s + attr_at + attr::adsr1, lhu(ctx, c + seq::tone::adsr1));
                sh(ctx, s + attr_at + attr::adsr2, lhu(ctx, c + seq::tone::adsr2));
                charge(ctx, 9);
                if (ctx->r[v0] == 0xffffffffu) {
                    // No sample: the voice is taken and keyed on, but silent.
                    sh(ctx, s + attr_at + attr::left, 0);
                    sh(ctx, s + attr_at + attr::right, 0);
                    charge(ctx, 2);
                }
                move(ctx, a0, s2);
                set(ctx, a1, s + attr_at);
                charge(ctx, 2);
            }
            CALL(spu_voice_attr_queue, CHOSEN(0x8006a71c));
            set(ctx, s0, ctx->r[s0] & ~(1u << ctx->r[s4]));
            charge(ctx, 4);
            loop_edge(ctx);
        }
        move(ctx, a0, s5);
        charge(ctx, 2);
        CALL(spu_key_on_queue, CHOSEN(0x8006a738));
        move(ctx, a0, s5);
        move(ctx, a1, s5);
        charge(ctx, 2);
        CALL(spu_reverb_queue_set, CHOSEN(0x8006a744));
    }
    CALL(spu_busy_release, CHOSEN(0x8006a74c));
    move(ctx, v0, s5);
    epilogue(ctx, sound_voice_start_frame);
    charge(ctx, 14);
}
