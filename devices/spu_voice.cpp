// Voice sample generation: ADPCM blocks, key-on, the pitch counter with its
// modulation, and the three interpolation modes.
#include <cstring>
#include <utility>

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
template <int Mode>
inline s32 interpolate(int voice, const SpuVoice& v, u32 i, u32 f) {
    const s16* s = &v.samples[i];
    if constexpr (Mode == 0) {
        u32 n = f >> 4;
        return ((gauss_table[255 - n] * s[0]) >> 15) + ((gauss_table[511 - n] * s[1]) >> 15) +
               ((gauss_table[256 + n] * s[2]) >> 15) + ((gauss_table[n] * s[3]) >> 15);
    }
    if constexpr (Mode == 2) {
        if (voice_history[voice].valid) {
            const float* row = sinc8_table[f >> 4];
            const s16* h = &voice_history[voice].h[i + 1];
            // Summed in tap order; 0 + the first product is that product.
            float acc = float(h[0]) * row[0];
            for (int k = 1; k < 8; k++) acc += float(h[k]) * row[k];
            return round_half_away(acc);
        }
    }
    s64 p0 = s[0], p1 = s[1], p2 = s[2], p3 = s[3], t = f;
    s64 a = p3 - p0 + 3 * (p1 - p2);
    s64 b = 2 * p0 - 5 * p1 + 4 * p2 - p3;
    s64 c = p2 - p0;
    s64 x = (((((a * t) >> 12) + b) * t >> 12) + c) * t >> 13;
    return s32(p1 + x);
}

// One voice over a chunk: its volume sweeps and, while it is on, its samples,
// envelope and pitch. `modulator` holds the previous voice's outputs of the
// chunk; `out` receives this voice's.
template <int Mode>
void voice_run(int voice, MixChunk& c, const s32* modulator, s32* out, bool noise_on, bool reverb_on,
               bool modulated) {
    SpuVoice& v = spu.voices[voice];
    const u16* r = &spu.regs[voice * 8];
    const u16 volume_reg_l = r[0], volume_reg_r = r[1], pitch = r[2], adsr_lo = r[4], adsr_hi = r[5];
    if (v.env_state == env_off && !((volume_reg_l | volume_reg_r) & 0x8000)) {
        // Silent, with nothing to step: only the volume levels follow their registers.
        v.volume_level_l = magnitude(fixed_volume(volume_reg_l));
        v.volume_level_r = magnitude(fixed_volume(volume_reg_r));
        v.last_output = 0;
        for (int k = 0; k < c.count; k++) out[k] = 0;
        return;
    }
    // The voice's changing fields live in locals over the chunk and go back
    // to the record around each block advance, which works on the record.
    s32 level_l = v.volume_level_l, counter_l = v.sweep_counter_l;
    s32 level_r = v.volume_level_r, counter_r = v.sweep_counter_r;
    s32 state = v.env_state, level = v.env_level, counter = v.env_counter;
    u32 position = v.pitch_counter;
    s32 last = v.last_output;
    // A fixed volume is the same at every sample; a sweep steps.
    const bool sweep_l = volume_reg_l & 0x8000, sweep_r = volume_reg_r & 0x8000;
    const s32 fixed_l = fixed_volume(volume_reg_l), fixed_r = fixed_volume(volume_reg_r);
    if (!sweep_l) level_l = magnitude(fixed_l);
    if (!sweep_r) level_r = magnitude(fixed_r);
    s32 quiet_until = 0;  // envelope steps with the counter below this only count
    for (int k = 0; k < c.count; k++) {
        s32 volume_l = sweep_l ? volume_step(volume_reg_l, level_l, counter_l) : fixed_l;
        s32 volume_r = sweep_r ? volume_step(volume_reg_r, level_r, counter_r) : fixed_r;
        if (state == env_off) {
            out[k] = last = 0;
            continue;
        }
        s32 sample = clamp16(interpolate<Mode>(voice, v, position >> 12, position & 0xFFF));
        if (noise_on) sample = c.noise[k];
        if (counter + 1 < quiet_until) {
            counter++;
        } else {
            s32 before = state;
            envelope_step(state, level, counter, adsr_lo, adsr_hi);
            quiet_until = state == before ? envelope_threshold(state, level, adsr_lo, adsr_hi) : 0;
        }
        s32 o = (sample * level) >> 15;
        out[k] = last = o;
        s32 left = (o * volume_l) >> 15;
        s32 right = (o * volume_r) >> 15;
        c.dry_l[k] += left;
        c.dry_r[k] += right;
        if (reverb_on) {
            c.reverb_l[k] += left;
            c.reverb_r[k] += right;
        }
        u32 step = pitch;
        if (modulated) step = u16((s64(s16(step)) * (modulator[k] + 0x8000)) >> 15);
        if (step > 0x4000) step = 0x4000;
        position += step;
        if (CVX_UNLIKELY(position >= 0x1C000)) {
            v.env_state = state;
            v.env_level = level;
            do {
                v.pitch_counter = position;
                block_advance(voice);
                position = v.pitch_counter;
            } while (position >= 0x1C000);
            if (v.env_state != state) quiet_until = 0;
            state = v.env_state;
            level = v.env_level;
        }
    }
    v.volume_level_l = level_l;
    v.sweep_counter_l = counter_l;
    v.volume_level_r = level_r;
    v.sweep_counter_r = counter_r;
    v.env_state = state;
    v.env_level = level;
    v.env_counter = counter;
    v.pitch_counter = position;
    v.last_output = last;
}

template <int Mode>
void voices_run(MixChunk& c, u32 pitch_mod, u32 noise_on, u32 reverb_on) {
    s32 outputs[2][spu_chunk_max];
    s32* previous = outputs[0];
    s32* current = outputs[1];
    for (int voice = 0; voice < spu_voice_count; voice++) {
        voice_run<Mode>(voice, c, previous, current, (noise_on >> voice) & 1, (reverb_on >> voice) & 1,
                        voice > 0 && ((pitch_mod >> voice) & 1));
        std::swap(previous, current);
    }
}

}  // namespace

void adpcm_decode(const u8* block, s16& newest, s16& older, s16* out, int count) {
    u32 shift = block[0] & 15;
    if (shift > 12) shift = 9;
    u32 filter = (block[0] >> 4) & 7;
    if (filter > 4) filter = 4;
    // The scaled nibbles first (independent of each other), then the filter's
    // recursion, which is the only serial part.
    s32 scaled[28];
    for (int b = 0; b < (count + 1) / 2; b++) {
        u32 byte = block[2 + b];
        scaled[2 * b] = s32(s16(u16(byte << 12))) >> shift;
        scaled[2 * b + 1] = s32(s16(u16((byte & 0xF0) << 8))) >> shift;
    }
    if (filter == 0) {
        for (int j = 0; j < count; j++) out[j] = s16(scaled[j]);
        if (count >= 2) {
            newest = out[count - 1];
            older = out[count - 2];
        } else if (count == 1) {
            older = newest;
            newest = out[0];
        }
        return;
    }
    const s32 w1 = filter_newest[filter], w2 = filter_older[filter];
    s32 n1 = newest, n2 = older;
    for (int j = 0; j < count; j++) {
        s32 value = scaled[j] + ((n1 * w1 + n2 * w2 + 32) >> 6);
        if (CVX_UNLIKELY(value != s16(value))) value = clamp16(value);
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

void spu_voices_run(MixChunk& chunk, u32 pitch_mod, u32 noise_on, u32 reverb_on, s32 mode) {
    if (mode == 0) voices_run<0>(chunk, pitch_mod, noise_on, reverb_on);
    else if (mode == 2) voices_run<2>(chunk, pitch_mod, noise_on, reverb_on);
    else voices_run<1>(chunk, pitch_mod, noise_on, reverb_on);
}

bool spu_voices_reach(u32 base, u32 n) {
    // Blocks a voice can fetch within n samples: onwards from its block or its
    // repeat address, one more for the look-ahead.
    const u32 span = 16 * ((0x1C000 + n * 0x4000) / 0x1C000 + 2);
    for (const SpuVoice& v : spu.voices) {
        if (v.env_state == env_off) continue;
        if ((v.block_address & spu_ram_mask) + span > base) return true;
        if ((v.repeat_address & spu_ram_mask) + span > base) return true;
    }
    return false;
}
