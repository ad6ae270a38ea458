// The per-sample level machines of the SPU: voice envelopes, volume sweeps
// and the noise generator. Envelopes and sweeps share one stepping rule.
#pragma once
#include "devices/spu_state.h"

// One sample of the stepping rule. The counter runs up to a threshold set by
// the shift (four times higher near the top for an exponential increase); at
// the threshold the level changes by d scaled by the shift, or, for an
// exponential decrease, by that change in proportion to the level.
[[gnu::always_inline]] inline void level_step(s32& level, s32& counter, u32 shift, s32 d, bool slow_top,
                                              bool proportional) {
    counter++;
    s32 threshold = (slow_top && level > 0x6000 ? 4 : 1) << (shift > 11 ? shift - 11 : 0);
    if (counter < threshold) return;
    counter = 0;
    s32 change = d * (1 << (shift < 11 ? 11 - shift : 0));
    s32 next = proportional ? level + ((level * change) >> 15) : level + change;
    level = next < 0 ? 0 : next > 0x7FFF ? 0x7FFF : next;
}

inline s32 sustain_level(u16 adsr_low) {
    u32 n = adsr_low & 15;
    return n == 15 ? 0x7FFF : s32(n + 1) * 0x800;
}

// One envelope step of a voice that is not off, from its two envelope words.
[[gnu::always_inline]] inline void envelope_step(s32& state, s32& level, s32& counter, u16 lo, u16 hi) {
    switch (state) {
        case env_attack:
            level_step(level, counter, (lo >> 10) & 31, 7 - s32((lo >> 8) & 3), lo & 0x8000, false);
            if (level >= 0x7FFF) state = env_decay;
            break;
        case env_decay:
            level_step(level, counter, (lo >> 4) & 15, -8, false, true);
            if (level <= sustain_level(lo)) state = env_sustain;
            break;
        case env_sustain: {
            bool decrease = hi & 0x4000;
            bool exponential = hi & 0x8000;
            s32 step = (hi >> 6) & 3;
            level_step(level, counter, (hi >> 8) & 31, decrease ? step - 8 : 7 - step, exponential && !decrease,
                       exponential && decrease);
            break;
        }
        case env_release:
            level_step(level, counter, hi & 31, -8, false, hi & 0x20);
            if (level <= 0) state = env_off;
            break;
        default: break;
    }
}

// The counter value at which the envelope's next step changes its level. The
// steps before it only count, and their state checks repeat the last one.
inline s32 envelope_threshold(s32 state, s32 level, u16 lo, u16 hi) {
    u32 shift;
    bool slow_top = false;
    switch (state) {
        case env_attack:
            shift = (lo >> 10) & 31;
            slow_top = lo & 0x8000;
            break;
        case env_decay: shift = (lo >> 4) & 15; break;
        case env_sustain:
            shift = (hi >> 8) & 31;
            slow_top = (hi & 0xC000) == 0x8000;
            break;
        case env_release: shift = hi & 31; break;
        default: return 0;
    }
    return (slow_top && level > 0x6000 ? 4 : 1) << (shift > 11 ? shift - 11 : 0);
}

// A fixed volume register (bit 15 clear): bits 0-14 as a signed value, doubled.
inline s32 fixed_volume(u16 reg) { return s16(u16(reg << 1)); }
inline s32 magnitude(s32 volume) { return volume < 0 ? -volume : volume; }

// One sample of a volume register: a fixed volume, or a sweep of the level.
// Returns the signed volume.
[[gnu::always_inline]] inline s32 volume_step(u16 reg, s32& level, s32& counter) {
    if (!(reg & 0x8000)) {
        s32 volume = fixed_volume(reg);
        level = magnitude(volume);
        return volume;
    }
    bool decrease = reg & 0x2000;
    bool exponential = reg & 0x4000;
    s32 step = reg & 3;
    level_step(level, counter, (reg >> 2) & 31, decrease ? step - 8 : 7 - step, exponential && !decrease,
               exponential && decrease);
    return reg & 0x1000 ? -level : level;
}

// Advances the noise generator once; the timer's rate comes from the control register.
inline void noise_step(u16 control) {
    spu.noise_timer -= s32((control >> 8) & 3) + 4;
    if (spu.noise_timer >= 0) return;
    u32 g = spu.noise;
    u32 bit = (1 ^ (g >> 15) ^ (g >> 12) ^ (g >> 11) ^ (g >> 10)) & 1;
    spu.noise = u16((g << 1) | bit);
    s32 reload = 0x20000 >> ((control >> 10) & 15);
    spu.noise_timer += reload;
    if (spu.noise_timer < 0) spu.noise_timer += reload;
}
