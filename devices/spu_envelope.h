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

// The stepping rule's parameters: the shift, the change code d, a threshold
// four times higher near the top, a change in proportion to the level.
struct StepRule {
    u32 shift;
    s32 d;
    bool slow_top;
    bool proportional;
};

// The envelope's rule in a state other than off, from its two envelope words.
inline StepRule envelope_rule(s32 state, u16 lo, u16 hi) {
    switch (state) {
        case env_attack: return {(lo >> 10) & 31u, 7 - s32((lo >> 8) & 3), bool(lo & 0x8000), false};
        case env_decay: return {(lo >> 4) & 15u, -8, false, true};
        case env_sustain: {
            bool decrease = hi & 0x4000;
            bool exponential = hi & 0x8000;
            s32 step = (hi >> 6) & 3;
            return {(hi >> 8) & 31u, decrease ? step - 8 : 7 - step, exponential && !decrease, exponential && decrease};
        }
        default: return {hi & 31u, -8, false, bool(hi & 0x20)};
    }
}

// The state after an envelope step that left the level at `level`.
inline s32 envelope_next_state(s32 state, s32 level, u16 lo) {
    if (state == env_attack && level >= 0x7FFF) return env_decay;
    if (state == env_decay && level <= sustain_level(lo)) return env_sustain;
    if (state == env_release && level <= 0) return env_off;
    return state;
}

// A volume register's rule under a sweep (bit 15 set).
inline StepRule sweep_rule(u16 reg) {
    bool decrease = reg & 0x2000;
    bool exponential = reg & 0x4000;
    s32 step = reg & 3;
    return {(reg >> 2) & 31u, decrease ? step - 8 : 7 - step, exponential && !decrease, exponential && decrease};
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
    StepRule r = sweep_rule(reg);
    level_step(level, counter, r.shift, r.d, r.slow_top, r.proportional);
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
