// Voice sample generation outside the mixer's inner loop: block fetches,
// key-on, the look-ahead of the 8-tap interpolation and the voices' plans.
#include <climits>
#include <cstring>

#include "devices/spu_envelope.h"
#include "devices/spu_lanes.h"
#include "devices/spu_state.h"

VoiceHistory voice_history[spu_voice_count];

namespace {

void read_block(u32 address, u8 (&block)[16]) {
    u32 a = address & spu_ram_mask;
    if (a <= spu_ram_size - 16) {
        std::memcpy(block, spu.ram + a, 16);
        return;
    }
    for (u32 i = 0; i < 16; i++) block[i] = spu.ram[(a + i) & spu_ram_mask];
}

void block_fetch(int voice, bool key_on) {
    SpuVoices& vs = spu.voices;
    u8 block[16];
    read_block(vs.block_address[voice], block);
    vs.block_flags[voice] = block[1];
    if (block[1] & 4) vs.repeat_address[voice] = vs.block_address[voice];
    const DecodedSamples& d = adpcm_block_decode(block, vs.adpcm_newest[voice], vs.adpcm_older[voice]);
    std::memcpy(&vs.samples[voice][3], d.s, sizeof d.s);
    voice_lookahead_update(voice, key_on, d.f);
}

void level_plan_set(LevelPlan& p, int voice, const StepRule& r) {
    s32 threshold = 1 << (r.shift > 11 ? r.shift - 11 : 0);
    p.threshold_low[voice] = threshold;
    p.threshold_high[voice] = r.slow_top ? 4 * threshold : threshold;
    p.change[voice] = r.d * (1 << (r.shift < 11 ? 11 - r.shift : 0));
    p.proportional[voice] = r.proportional ? -1 : 0;
}

void volume_plan(LevelPlan& p, s32* sweeping, s32* negate, s32* fixed, int voice, u16 reg) {
    sweeping[voice] = reg & 0x8000 ? -1 : 0;
    negate[voice] = reg & 0x1000 ? -1 : 0;
    fixed[voice] = fixed_volume(reg);
    level_plan_set(p, voice, sweep_rule(reg));
}

}  // namespace

void voice_block_advance(int voice) {
    SpuVoices& vs = spu.voices;
    vs.pitch_counter[voice] -= 0x1C000;
    s16* s = vs.samples[voice];
    s[0] = s[28];
    s[1] = s[29];
    s[2] = s[30];
    u32 next = vs.block_address[voice] + 16;
    if (vs.block_flags[voice] & 1) {
        spu.end_flags |= 1u << voice;
        if (vs.block_flags[voice] & 2) {
            next = vs.repeat_address[voice];
        } else {
            vs.env_state[voice] = env_off;
            vs.env_level[voice] = 0;
        }
    }
    vs.block_address[voice] = next & spu_ram_mask;
    spu_irq_check(vs.block_address[voice]);
    block_fetch(voice, false);
}

void voice_plan_make(int voice) {
    VoicePlans& p = spu.plans;
    const u16* r = &spu.regs[voice * 8];
    const u16 lo = r[4], hi = r[5];
    const s32 state = spu.voices.env_state[voice];
    p.state[voice] = state;
    if (state >= env_attack && state <= env_release) {
        level_plan_set(p.envelope, voice, envelope_rule(state, lo, hi));
    } else {
        // Off: never steps.
        p.envelope.threshold_low[voice] = p.envelope.threshold_high[voice] = INT_MAX;
        p.envelope.change[voice] = p.envelope.proportional[voice] = 0;
    }
    p.envelope_up[voice] = state == env_attack ? 0x7FFF : INT_MAX;
    p.envelope_down[voice] = state == env_decay ? sustain_level(lo) : state == env_release ? 0 : INT_MIN;
    volume_plan(p.sweep_l, p.sweeping_l, p.negate_l, p.fixed_l, voice, r[0]);
    volume_plan(p.sweep_r, p.sweeping_r, p.negate_r, p.fixed_r, voice, r[1]);
    p.pitch[voice] = r[2];
    p.step[voice] = r[2] > 0x4000 ? 0x4000 : r[2];
    const u32 bit = 1u << voice;
    p.noise[voice] = spu_reg_voice_bits(reg_noise_on) & bit ? -1 : 0;
    p.reverb[voice] = spu_reg_voice_bits(reg_reverb_on) & bit ? -1 : 0;
    p.modulated[voice] = voice > 0 && (spu_reg_voice_bits(reg_pitch_mod) & bit) ? -1 : 0;
    p.valid |= bit;
}

void voice_lookahead_update(int voice, bool key_on, const float* current) {
    const SpuVoices& vs = spu.voices;
    VoiceHistory& vh = voice_history[voice];
    if (key_on) {
        for (int k = 0; k < 6; k++) vh.h[k] = 0.0f;
    } else {
        std::memcpy(vh.h, vh.h + 28, 6 * sizeof(float));
    }
    std::memcpy(vh.h + 6, current, 28 * sizeof(float));
    const u8 flags = vs.block_flags[voice];
    if ((flags & 3) == 1) {
        for (int k = 34; k < 38; k++) vh.h[k] = 0.0f;
    } else {
        u32 next = (flags & 1) ? vs.repeat_address[voice] : vs.block_address[voice] + 16;
        u8 block[16];
        read_block(next, block);
        s16 newest = vs.adpcm_newest[voice], older = vs.adpcm_older[voice];
        std::memcpy(vh.h + 34, adpcm_block_decode(block, newest, older).f, 4 * sizeof(float));
    }
    spu.history_valid |= 1u << voice;
}

void spu_key_on(int voice) {
    SpuVoices& vs = spu.voices;
    vs.block_address[voice] = (u32(spu.regs[voice * 8 + 3]) * 8) & spu_ram_mask;
    vs.pitch_counter[voice] = 0;
    std::memset(vs.samples[voice], 0, sizeof vs.samples[voice]);
    vs.adpcm_newest[voice] = 0;
    vs.adpcm_older[voice] = 0;
    vs.env_state[voice] = env_attack;
    vs.env_level[voice] = 0;
    vs.env_counter[voice] = 0;
    spu.end_flags &= ~(1u << voice);
    spu_irq_check(vs.block_address[voice]);
    block_fetch(voice, true);
}

bool spu_voices_reach(u32 base, u32 n) {
    // Blocks a voice can fetch within n samples: onwards from its block or its
    // repeat address, one more for the look-ahead.
    const s32 span = s32(16 * ((0x1C000 + n * 0x4000) / 0x1C000 + 2));
    const SpuVoices& vs = spu.voices;
    const v4i mask = v4i{} + s32(spu_ram_mask), limit = v4i{} + (s32(base) - span);
    v4i reach = {};
    for (int v = 0; v < spu_voice_count; v += 4) {
        v4i far = ((lanes_load4(vs.block_address + v) & mask) > limit) |
                  ((lanes_load4(vs.repeat_address + v) & mask) > limit);
        reach |= far & (lanes_load4(vs.env_state + v) != 0);
    }
    return lanes_bits(reach);
}
