#include "game/sound/seq_voices_tick.h"

#include "game/sound/seq_voice_entries.h"
#include "game/sound/seq_words.h"
#include "game/spu_lib1/spu_key.h"
#include "game/spu_lib1/spu_lib_words.h"
#include "game/spu_lib1/spu_voice_masks.h"
#include "game/spu_lib2/spu_voice_attr.h"
#include "game/spu_lib2/spu_voice_levels.h"

using namespace kit;
using namespace seq;
namespace va = spulib::voice_attr;

namespace {

constexpr u32 record_at = 16;  // the SpuVoiceAttr in the frame
constexpr u32 silent_slots = 15;
constexpr u32 ring_slots = 16;

// A two-halfword voice set as one 24-bit mask.
u32 mask_of(CpuContext* ctx, u32 mask) { return lhu(ctx, mask) | ((lhu(ctx, mask + 2) & 0xff) << 16); }

}  // namespace

// Envelope levels read back, the silence ring kept and voices silent on 15
// ring slots released, then the staged attributes, the key-off and key-on
// sets and the reverb and noise sets written to the SPU.
FRAME_CHOSEN(seq_voices_tick, 104, ra, 96, s1, 92, s0, 88);

void seq_voices_tick(CpuContext* ctx) {
    prologue(ctx, seq_voices_tick_frame);
    u32 index = (lw(ctx, voice_silence_index) + 1) & (ring_slots - 1);
    sw(ctx, voice_silence_index, index);
    sw(ctx, voice_silence_ring + 4 * index, 0);
    set(ctx, s0, 0);
    charge(ctx, 10);

    // Read-back of the driven voices' envelope levels.
    while (slt(ctx->r[s0], lb(ctx, voice_count))) {
        set(ctx, s1, voice::record(ctx->r[s0]));
        move(ctx, a0, s0);
        set(ctx, a1, ctx->r[s1] + voice::level);
        charge(ctx, 6);
        CALL(spu_voice_envelope_get, CHOSEN(0x80090630));
        charge(ctx, 4);
        if (lhu(ctx, ctx->r[s1] + voice::level) == 0) {
            u32 slot = voice_silence_ring + 4 * lw(ctx, voice_silence_index);
            sw(ctx, slot, lw(ctx, slot) | (1u << ctx->r[s0]));
            charge(ctx, 8);
        }
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 4);
        loop_edge(ctx);
    }

    // Release of the voices silent on ring slots 0-14.
    charge(ctx, 3);
    if (lbu(ctx, voice_release_scan_off) == 0) {
        u32 m = lw(ctx, voice_silence_ring);
        for (u32 k = 1; k < silent_slots; k++) m &= lw(ctx, voice_silence_ring + 4 * k);
        set(ctx, s1, m);
        set(ctx, s0, 0);
        charge(ctx, 4 + 4 * silent_slots);
        while (slt(ctx->r[s0], lb(ctx, voice_count))) {
            charge(ctx, 6);
            if (ctx->r[s1] & (1u << ctx->r[s0])) {
                u32 record = voice::record(ctx->r[s0]);
                charge(ctx, 5);
                if (lb(ctx, record + voice::state) == voice::state_noise) {
                    set(ctx, a0, 0);
                    set(ctx, a1, 1u << ctx->r[s0]);
                    charge(ctx, 3);
                    CALL(spu_noise_voices_set, CHOSEN(0x800906f0));
                }
                sb(ctx, voice::record(ctx->r[s0]) + voice::state, voice::state_free);
                charge(ctx, 4);
            }
            set(ctx, s0, ctx->r[s0] + 1);
            charge(ctx, 2);
            loop_edge(ctx);
        }
    }

    // A voice both keyed on and off is only keyed off.
    for (u32 half : {0u, 2u})
        sh(ctx, voice_keyon_mask + half,
           lhu(ctx, voice_keyon_mask + half) & ~lhu(ctx, voice_keyoff_mask + half));
    charge(ctx, 10);

    // The per-voice hooks (an address of 0 is skipped by the call).
    for (set(ctx, s0, 0); ctx->r[s0] < voices; set(ctx, s0, ctx->r[s0] + 1)) {
        set(ctx, s1, voice::record(ctx->r[s0]));
        charge(ctx, 5);
        if (lh(ctx, ctx->r[s1] + voice::hook_a) != 0) {
            move(ctx, a0, s0);
            u32 target = lw(ctx, voice_hook_a);
            charge(ctx, 4);
            call_reg(ctx, target, CHOSEN(0x800907c0));
        }
        charge(ctx, 3);
        if (lh(ctx, ctx->r[s1] + voice::hook_b) != 0) {
            move(ctx, a0, s0);
            u32 target = lw(ctx, voice_hook_b);
            charge(ctx, 4);
            call_reg(ctx, target, CHOSEN(0x800907e0));
        }
        charge(ctx, 3);
        loop_edge(ctx);
    }

    // The staged attributes of all 24 voices.
    u32 rec = ctx->r[sp] + record_at;
    for (set(ctx, s0, 0); ctx->r[s0] < voices; set(ctx, s0, ctx->r[s0] + 1)) {
        u32 flags = lbu(ctx, voice_staging_flags + ctx->r[s0]);
        u32 staged = staging::record(ctx->r[s0]);
        u32 mask = 0;
        sw(ctx, rec + va::voice_mask, 1u << ctx->r[s0]);
        charge(ctx, 10);
        if (flags & staging::flag_volume_l) {
            mask = va::mask_volume_l | va::mask_volume_r;
            sh(ctx, rec + va::volume_l, lhu(ctx, staged + staging::volume_l));
            sh(ctx, rec + va::volume_r, lhu(ctx, staged + staging::volume_r));
            charge(ctx, 6);
        }
        charge(ctx, 2);
        if (flags & staging::flag_pitch) {
            mask |= va::mask_pitch;
            sh(ctx, rec + va::pitch, lhu(ctx, staged + staging::pitch));
            charge(ctx, 3);
        }
        charge(ctx, 2);
        if (flags & staging::flag_start) {
            mask |= va::mask_start_addr;
            sw(ctx, rec + va::start_addr, lhu(ctx, staged + staging::start) << 3);
            charge(ctx, 4);
        }
        charge(ctx, 2);
        if (flags & staging::flag_adsr1) {
            mask |= va::mask_adsr_low | va::mask_adsr_high;
            sh(ctx, rec + va::adsr_low, lhu(ctx, staged + staging::adsr1));
            sh(ctx, rec + va::adsr_high, lhu(ctx, staged + staging::adsr2));
            charge(ctx, 6);
        }
        sw(ctx, rec + va::mask, mask);
        charge(ctx, 3);
        if (mask != 0) {
            set(ctx, a0, rec);
            charge(ctx, 1);
            CALL(spu_voice_attr_set, CHOSEN(0x800908e0));
        }
        sb(ctx, voice_staging_flags + ctx->r[s0], 0);
        charge(ctx, 4);
        loop_edge(ctx);
    }

    // The voice sets, key-offs before key-ons.
    set(ctx, a0, 0);
    set(ctx, a1, mask_of(ctx, voice_keyoff_mask));
    charge(ctx, 8);
    CALL(spu_key_on_off, CHOSEN(0x80090950));
    set(ctx, a0, 1);
    set(ctx, a1, mask_of(ctx, voice_keyon_mask));
    charge(ctx, 8);
    CALL(spu_key_on_off, CHOSEN(0x80090978));
    set(ctx, a0, 8);
    set(ctx, a1, mask_of(ctx, voice_reverb_mask));
    charge(ctx, 8);
    CALL(spu_reverb_voices_set, CHOSEN(0x800909a0));
    set(ctx, a0, 8);
    set(ctx, a1, mask_of(ctx, voice_noise_mask));
    charge(ctx, 8);
    CALL(spu_noise_voices_set, CHOSEN(0x800909c8));
    for (u32 m : {voice_keyoff_mask, voice_keyon_mask, voice_noise_mask}) {
        sh(ctx, m, 0);
        sh(ctx, m + 2, 0);
    }
    epilogue(ctx, seq_voices_tick_frame);
    charge(ctx, 11);
}

// Every unreserved driven voice silenced on the SPU at once (volumes 0,
// neutral pitch, address and envelope), its record made neutral and its
// key-off requested for the next tick.
FRAME_CHOSEN(seq_voices_reset, 104, ra, 96, s1, 92, s0, 88);

void seq_voices_reset(CpuContext* ctx) {
    prologue(ctx, seq_voices_reset_frame);
    u32 rec = ctx->r[sp] + record_at;
    sw(ctx, rec + va::mask, va::mask_volume_l | va::mask_volume_r | va::mask_pitch | va::mask_start_addr |
                                va::mask_adsr_low | va::mask_adsr_high);
    sh(ctx, rec + va::volume_l, 0);
    sh(ctx, rec + va::volume_r, 0);
    sh(ctx, rec + va::pitch, 0x1000);
    sw(ctx, rec + va::start_addr, 0x1000);
    sh(ctx, rec + va::adsr_low, 0x80ff);
    sh(ctx, rec + va::adsr_high, 0x4000);
    set(ctx, s0, 0);
    charge(ctx, 18);
    while (slt(sext16(ctx->r[s0]), lb(ctx, voice_count))) {
        charge(ctx, 6);
        if ((lw(ctx, reserved_voices) & (1u << ctx->r[s0])) == 0) {
            set(ctx, s1, voice::record(ctx->r[s0]));
            sh(ctx, ctx->r[s1] + voice::age, 24);
            sh(ctx, ctx->r[s1] + voice::level, 0);
            sh(ctx, ctx->r[s1] + voice::owner, 0xff);
            sh(ctx, ctx->r[s1] + voice::tone_block, 0);
            sh(ctx, ctx->r[s1] + voice::program, 0);
            sh(ctx, ctx->r[s1] + voice::tone, 0xff);
            sw(ctx, ctx->r[sp] + record_at + va::voice_mask, 1u << ctx->r[s0]);
            set(ctx, a0, ctx->r[sp] + record_at);
            charge(ctx, 16);
            CALL(spu_voice_attr_set, CHOSEN(0x8008f980));
            sh(ctx, note::voice, ctx->r[s0]);
            charge(ctx, 2);
            CALL(seq_voice_key_off_current, CHOSEN(0x8008f990));
        }
        set(ctx, s0, ctx->r[s0] + 1);
        charge(ctx, 2);
        loop_edge(ctx);
    }
    epilogue(ctx, seq_voices_reset_frame);
    charge(ctx, 4);
}
