// Voice sample generation: ADPCM blocks, key-on, the pitch counter with its
// modulation, and the three interpolation modes.
#include <cstring>

#include "devices/spu_envelope.h"
#include "devices/spu_state.h"
#include "devices/spu_tables.h"

VoiceHistory voice_history[spu_voice_count];

namespace {

// Filter weights in 1/64: the newest history sample, then the older one.
constexpr s32 filter_newest[5] = {0, 60, 115, 98, 122};
constexpr s32 filter_older[5] = {0, 0, -52, -55, -60};

void read_block(u32 address, u8 (&block)[16]) {
    u32 a = address & spu_ram_mask;
    if (a <= spu_ram_size - 16) {
        std::memcpy(block, spu.ram + a, 16);
        return;
    }
    for (u32 i = 0; i < 16; i++) block[i] = spu.ram[(a + i) & spu_ram_mask];
}

s32 clamp16(s32 v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; }

// Rounds to the nearest integer, halves away from zero (|x| well inside 32 bits).
s32 round_half_away(float x) {
    s32 t = s32(x);
    float rest = x - float(t);
    if (rest >= 0.5f) t++;
    else if (rest <= -0.5f) t--;
    return t;
}

void block_fetch(int voice, bool key_on) {
    SpuVoice& v = spu.voices[voice];
    u8 block[16];
    read_block(v.block_address, block);
    v.block_flags = block[1];
    if (block[1] & 4) v.repeat_address = v.block_address;
    adpcm_decode(block, v.adpcm_newest, v.adpcm_older, &v.samples[3], 28);
    voice_lookahead_update(voice, key_on);
}

CVX_NOINLINE void block_advance(int voice) {
    SpuVoice& v = spu.voices[voice];
    v.pitch_counter -= 0x1C000;
    v.samples[0] = v.samples[28];
    v.samples[1] = v.samples[29];
    v.samples[2] = v.samples[30];
    u32 next = v.block_address + 16;
    if (v.block_flags & 1) {
        spu.end_flags |= 1u << voice;
        if (v.block_flags & 2) {
            next = v.repeat_address;
        } else {
            v.env_state = env_off;
            v.env_level = 0;
        }
    }
    v.block_address = next & spu_ram_mask;
    spu_irq_check(v.block_address);
    block_fetch(voice, false);
}

// The sample between s[1] and s[2] at fraction f (0-0xFFF) of the four
// samples s[0..3], by the chosen filter mode.
inline s32 interpolate(int voice, const SpuVoice& v, u32 i, u32 f, s32 mode) {
    const s16* s = &v.samples[i];
    if (mode == 0) {
        u32 n = f >> 4;
        return ((gauss_table[255 - n] * s[0]) >> 15) + ((gauss_table[511 - n] * s[1]) >> 15) +
               ((gauss_table[256 + n] * s[2]) >> 15) + ((gauss_table[n] * s[3]) >> 15);
    }
    if (mode == 2 && voice_history[voice].valid) {
        const float* row = sinc8_table[f >> 4];
        const s16* h = &voice_history[voice].h[i + 1];
        float acc = 0.0f;
        for (int k = 0; k < 8; k++) acc += float(h[k]) * row[k];
        return round_half_away(acc);
    }
    s64 p0 = s[0], p1 = s[1], p2 = s[2], p3 = s[3], t = f;
    s64 a = p3 - p0 + 3 * (p1 - p2);
    s64 b = 2 * p0 - 5 * p1 + 4 * p2 - p3;
    s64 c = p2 - p0;
    s64 x = (((((a * t) >> 12) + b) * t >> 12) + c) * t >> 13;
    return s32(p1 + x);
}

}  // namespace

void adpcm_decode(const u8* block, s16& newest, s16& older, s16* out, int count) {
    u32 shift = block[0] & 15;
    if (shift > 12) shift = 9;
    u32 filter = (block[0] >> 4) & 7;
    if (filter > 4) filter = 4;
    const s32 w1 = filter_newest[filter], w2 = filter_older[filter];
    s32 n1 = newest, n2 = older;
    for (int j = 0; j < count; j++) {
        u32 nibble = (block[2 + j / 2] >> ((j & 1) * 4)) & 15;
        s32 value = (s32(s16(u16(nibble << 12))) >> shift) + ((n1 * w1 + n2 * w2 + 32) >> 6);
        value = clamp16(value);
        out[j] = s16(value);
        n2 = n1;
        n1 = value;
    }
    newest = s16(n1);
    older = s16(n2);
}

void voice_lookahead_update(int voice, bool key_on) {
    const SpuVoice& v = spu.voices[voice];
    VoiceHistory& vh = voice_history[voice];
    if (key_on) std::memset(vh.h, 0, 6 * sizeof(s16));
    else std::memmove(vh.h, vh.h + 28, 6 * sizeof(s16));
    std::memcpy(vh.h + 6, v.samples + 3, 28 * sizeof(s16));
    if ((v.block_flags & 3) == 1) {
        std::memset(vh.h + 34, 0, 4 * sizeof(s16));
    } else {
        u32 next = (v.block_flags & 1) ? v.repeat_address : v.block_address + 16;
        u8 block[16];
        read_block(next, block);
        s16 newest = v.adpcm_newest, older = v.adpcm_older;
        adpcm_decode(block, newest, older, vh.h + 34, 4);
    }
    vh.valid = 1;
}

void spu_key_on(int voice) {
    SpuVoice& v = spu.voices[voice];
    v.block_address = (u32(spu.regs[voice * 8 + 3]) * 8) & spu_ram_mask;
    v.pitch_counter = 0;
    std::memset(v.samples, 0, sizeof v.samples);
    v.adpcm_newest = 0;
    v.adpcm_older = 0;
    v.env_state = env_attack;
    v.env_level = 0;
    v.env_counter = 0;
    spu.end_flags &= ~(1u << voice);
    spu_irq_check(v.block_address);
    block_fetch(voice, true);
}

void spu_voices_mix(MixSums& sums, u32 pitch_mod, u32 noise_on, u32 reverb_on, s32 mode) {
    const s32 noise = s16(spu.noise);
    for (int voice = 0; voice < spu_voice_count; voice++) {
        SpuVoice& v = spu.voices[voice];
        const u16* r = &spu.regs[voice * 8];
        s32 volume_l = volume_step(r[0], v.volume_level_l, v.sweep_counter_l);
        s32 volume_r = volume_step(r[1], v.volume_level_r, v.sweep_counter_r);
        if (v.env_state == env_off) {
            v.last_output = 0;
            continue;
        }
        s32 sample = clamp16(interpolate(voice, v, v.pitch_counter >> 12, v.pitch_counter & 0xFFF, mode));
        if ((noise_on >> voice) & 1) sample = noise;
        envelope_step(v, r[4], r[5]);
        s32 out = (sample * v.env_level) >> 15;
        v.last_output = out;
        s32 left = (out * volume_l) >> 15;
        s32 right = (out * volume_r) >> 15;
        sums.dry_l += left;
        sums.dry_r += right;
        if ((reverb_on >> voice) & 1) {
            sums.reverb_l += left;
            sums.reverb_r += right;
        }
        u32 step = r[2];
        if (voice > 0 && ((pitch_mod >> voice) & 1))
            step = u16((s64(s16(step)) * (spu.voices[voice - 1].last_output + 0x8000)) >> 15);
        if (step > 0x4000) step = 0x4000;
        v.pitch_counter += step;
        while (v.pitch_counter >= 0x1C000) block_advance(voice);
    }
}
