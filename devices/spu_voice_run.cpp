// The voices' inner loop. Four neighbouring voices run side by side, one in
// each lane, over all samples of a chunk; then the next four. Each lane does
// what the voice step does for its voice at every sample: volume sweeps,
// interpolation, noise, envelope, volumes and pitch. Block advances and the
// ends of envelope phases are rare and handled voice by voice.
#include "devices/spu_envelope.h"
#include "devices/spu_lanes.h"
#include "devices/spu_state.h"
#include "devices/spu_tables.h"

namespace {

// What the four voices of a group add to one output sample, lane by lane.
struct LaneSums {
    v4i dry_l, dry_r, reverb_l, reverb_r;
};

// One stepping rule (an envelope or a sweep) in four lanes.
struct Machine {
    v4i level, counter;
    v4i threshold_low, threshold_high, change, proportional;
};

Machine machine_load(const LevelPlan& p, const s32* level, const s32* counter, int base) {
    return {lanes_load(level + base),
            lanes_load(counter + base),
            lanes_load(p.threshold_low + base),
            lanes_load(p.threshold_high + base),
            lanes_load(p.change + base),
            lanes_load(p.proportional + base)};
}

inline v4i machine_threshold(const Machine& m) {
    return m.level > lanes_splat(0x6000) ? m.threshold_high : m.threshold_low;
}

// Whether none of the lanes that are on reaches its threshold within n steps.
inline bool machine_quiet(const Machine& m, v4i on, s32 n) {
    return !lanes_bits(on & (m.counter + n >= machine_threshold(m)));
}

// level x change for levels 0..0x8000 (a fixed volume's level can be 0x8000
// when a sweep takes over from it) and changes -16384..14336.
inline v4i level_times(v4i level, v4i change) {
    v4i half = lanes_mul16(level >> 1, change);
    return half + half + (change & -(level & 1));
}

// One sample of the stepping rule in the lanes that are on.
inline void machine_step(Machine& m, v4i on) {
    const v4i zero = lanes_splat(0);
    v4i counter = m.counter + 1;
    v4i hit = on & (counter >= machine_threshold(m));
    m.counter = on ? (hit ? zero : counter) : m.counter;
    v4i change = m.proportional ? level_times(m.level, m.change) >> 15 : m.change;
    v4i next = m.level + change;
    next = next < zero ? zero : next;
    next = next > lanes_splat(0x7FFF) ? lanes_splat(0x7FFF) : next;
    m.level = hit ? next : m.level;
}

inline v4i lanes_abs(v4i x) { return x < lanes_splat(0) ? -x : x; }

// floor(a x t / 2^n) for t 0..4095 and a x t within 32 bits, from products
// that stay within 16 bits: a = high x 2^n + low.
template <int N>
inline v4i mul_floor(v4i a, v4i t) {
    return lanes_mul16z(a >> N, t) + (lanes_mul16z(a & ((1 << N) - 1), t) >> N);
}

// The Catmull-Rom value between s[1] and s[2] at fraction t.
inline v4i cubic(const v4i (&s)[4], v4i t) {
    v4i d = s[1] - s[2];
    v4i a = s[3] - s[0] + d + d + d;
    v4i b = s[0] + s[0] - (s[1] << 2) - s[1] + (s[2] << 2) - s[3];
    v4i c = s[2] - s[0];
    v4i u = mul_floor<12>(a, t) + b;
    v4i w = mul_floor<12>(u, t) + c;
    return s[1] + mul_floor<13>(w, t);
}

inline v4i round_half_away(v4f x) {
    v4i t = __builtin_convertvector(x, v4i);
    v4f rest = x - __builtin_convertvector(t, v4f);
    return t - (rest >= 0.5f) + (rest <= -0.5f);
}

// The interpolated samples of four voices at their pitch counters, clamped.
// `sinc` marks the lanes that take the 8-tap filter in mode 2 (the others the
// cubic), `cubic` whether any lane takes the cubic.
template <int Mode>
inline v4i interpolate(int base, v4i pos, v4i active, v4i sinc, bool any_cubic) {
    s32 at[4], phase[4];
    lanes_store(at, (pos >> 12) & active);
    const v4i fraction = pos & 0xFFF;
    lanes_store(phase, fraction >> 4);
    const auto& samples = spu.voices.samples;
    v4i s[4]{};
    if (Mode != 2 || any_cubic)
        lanes_gather4(samples[base] + at[0], samples[base + 1] + at[1], samples[base + 2] + at[2],
                      samples[base + 3] + at[3], s);
    if constexpr (Mode == 0) {
        v4i w[4];
        lanes_gather4(gauss_rows[phase[0]], gauss_rows[phase[1]], gauss_rows[phase[2]], gauss_rows[phase[3]], w);
        return lanes_clamp16((lanes_mul16(s[0], w[0]) >> 15) + (lanes_mul16(s[1], w[1]) >> 15) +
                             (lanes_mul16(s[2], w[2]) >> 15) + (lanes_mul16(s[3], w[3]) >> 15));
    }
    if constexpr (Mode == 2) {
        if (lanes_bits(sinc)) {
            // Taps h[i+1..i+8], products in tap order summed one by one.
            v4f lo[4], hi[4];
            for (int j = 0; j < 4; j++) {
                const float* h = voice_history[base + j].h + at[j] + 1;
                const float* row = sinc8_table[phase[j]];
                lo[j] = lanes_load(h) * lanes_load(row);
                hi[j] = lanes_load(h + 4) * lanes_load(row + 4);
            }
            lanes_transpose(lo);
            lanes_transpose(hi);
            v4f acc = lo[0] + lo[1];
            acc += lo[2];
            acc += lo[3];
            acc += hi[0];
            acc += hi[1];
            acc += hi[2];
            acc += hi[3];
            const v4i filtered = round_half_away(acc);
            return lanes_clamp16(any_cubic ? (sinc ? filtered : cubic(s, fraction)) : filtered);
        }
    }
    return lanes_clamp16(cubic(s, fraction));
}

inline v4i sinc_valid_lanes(int base) {
    return v4i{voice_history[base].valid ? -1 : 0, voice_history[base + 1].valid ? -1 : 0,
               voice_history[base + 2].valid ? -1 : 0, voice_history[base + 3].valid ? -1 : 0};
}

// Four voices' volumes at a sample and whether one of them is +32768, which
// the 16-bit products cannot take.
struct Volumes {
    v4i l, r;
    bool wide;
};
inline Volumes volumes(const Machine& sweep_l, const Machine& sweep_r, const VoicePlans& p, int base) {
    const v4i sweeping_l = lanes_load(p.sweeping_l + base), sweeping_r = lanes_load(p.sweeping_r + base);
    const v4i signed_l = lanes_load(p.negate_l + base) ? -sweep_l.level : sweep_l.level;
    const v4i signed_r = lanes_load(p.negate_r + base) ? -sweep_r.level : sweep_r.level;
    Volumes v;
    v.l = sweeping_l ? signed_l : lanes_load(p.fixed_l + base);
    v.r = sweeping_r ? signed_r : lanes_load(p.fixed_r + base);
    v.wide = lanes_bits((v.l > lanes_splat(32767)) | (v.r > lanes_splat(32767)));
    return v;
}
inline v4i p_pitch(const VoicePlans& p, int base) { return lanes_load(p.pitch + base); }
// The signed pitch times 0x8000.
inline v4i p_pitch_base(const VoicePlans& p, int base) { return ((lanes_load(p.pitch + base) << 16) >> 16) << 15; }

inline v4i volume_apply(v4i o, v4i volume, bool wide) {
    return (wide ? o * volume : lanes_mul16(o, volume)) >> 15;
}

template <int Mode>
void group_run(int group, int count, const s32* noise, LaneSums* sums, const s32* modulator, s32* carry) {
    const int base = 4 * group;
    SpuVoices& vs = spu.voices;
    VoicePlans& p = spu.plans;

    v4i state = lanes_load(vs.env_state + base);
    if (int stale = ((~p.valid >> base) & 15) | lanes_bits(state != lanes_load(p.state + base)))
        for (int j = 0; j < 4; j++)
            if ((stale >> j) & 1) voice_plan_make(base + j);

    const v4i zero = lanes_splat(0);
    const v4i sweeping_l = lanes_load(p.sweeping_l + base), sweeping_r = lanes_load(p.sweeping_r + base);
    const bool sweeps = lanes_bits(sweeping_l | sweeping_r);
    v4i active = state != zero;
    if (!sweeps) {
        // Fixed volumes: the levels are their magnitudes.
        lanes_store(vs.volume_level_l + base, lanes_abs(lanes_load(p.fixed_l + base)));
        lanes_store(vs.volume_level_r + base, lanes_abs(lanes_load(p.fixed_r + base)));
        if (!lanes_bits(active)) {
            lanes_store(vs.last_output + base, zero);
            for (int k = 0; k < count; k++) carry[k] = 0;
            return;
        }
    }

    Machine envelope = machine_load(p.envelope, vs.env_level, vs.env_counter, base);
    v4i up = lanes_load(p.envelope_up + base), down = lanes_load(p.envelope_down + base);
    v4i pos = lanes_load(vs.pitch_counter + base);
    const v4i step = lanes_load(p.step + base);
    const v4i reverb_lanes = lanes_load(p.reverb + base);
    const v4i noise_lanes = lanes_load(p.noise + base);
    const v4i modulated_lanes = lanes_load(p.modulated + base);
    const bool noisy = lanes_bits(noise_lanes), modulated = lanes_bits(modulated_lanes);
    v4i sinc = zero;
    bool any_cubic = true;
    auto sinc_update = [&] {
        sinc = sinc_valid_lanes(base) & active;
        any_cubic = lanes_bits(active & ~sinc);
    };
    if (Mode == 2) sinc_update();

    // A phase that cannot step or end within the chunk only counts.
    const bool envelope_quiet = machine_quiet(envelope, active, count) &&
                                !lanes_bits(active & ((envelope.level >= up) | (envelope.level <= down)));
    Machine sweep_l{}, sweep_r{};
    bool sweeps_quiet = true;
    Volumes volume{lanes_load(p.fixed_l + base), lanes_load(p.fixed_r + base), false};
    if (sweeps) {
        sweep_l = machine_load(p.sweep_l, vs.volume_level_l, vs.sweep_counter_l, base);
        sweep_r = machine_load(p.sweep_r, vs.volume_level_r, vs.sweep_counter_r, base);
        sweeps_quiet = machine_quiet(sweep_l, sweeping_l, count) && machine_quiet(sweep_r, sweeping_r, count);
        volume = volumes(sweep_l, sweep_r, p, base);
    }
    v4i last = zero;

    for (int k = 0; k < count; k++) {
        if (!sweeps_quiet) {
            machine_step(sweep_l, sweeping_l);
            machine_step(sweep_r, sweeping_r);
            volume = volumes(sweep_l, sweep_r, p, base);
        }
        if (!lanes_bits(active)) {
            last = zero;
            carry[k] = 0;
            continue;
        }
        v4i sample = interpolate<Mode>(base, pos, active, sinc, any_cubic);
        if (noisy) sample = noise_lanes ? lanes_splat(noise[k]) : sample;
        const v4i on = active;  // the lanes that were on as the sample began
        if (envelope_quiet) {
            envelope.counter -= on;
        } else {
            machine_step(envelope, on);
            if (int ends = lanes_bits(on & ((envelope.level >= up) | (envelope.level <= down)))) {
                for (int j = 0; j < 4; j++) {
                    if (!((ends >> j) & 1)) continue;
                    const int v = base + j;
                    vs.env_state[v] = state[j] = envelope_next_state(state[j], envelope.level[j], spu.regs[v * 8 + 4]);
                    voice_plan_make(v);
                    envelope.threshold_low[j] = p.envelope.threshold_low[v];
                    envelope.threshold_high[j] = p.envelope.threshold_high[v];
                    envelope.change[j] = p.envelope.change[v];
                    envelope.proportional[j] = p.envelope.proportional[v];
                    up[j] = p.envelope_up[v];
                    down[j] = p.envelope_down[v];
                }
                active = state != zero;
            }
        }
        const v4i o = (lanes_mul16z(sample, envelope.level) >> 15) & on;
        last = o;
        const v4i left = volume_apply(o, volume.l, volume.wide);
        const v4i right = volume_apply(o, volume.r, volume.wide);
        LaneSums& sum = sums[k];
        sum.dry_l += left;
        sum.dry_r += right;
        sum.reverb_l += left & reverb_lanes;
        sum.reverb_r += right & reverb_lanes;

        v4i advance = step;
        if (modulated) {
            v4i previous = lanes_shift_in(o, modulator[k]);
            v4i m = ((lanes_mul16z(previous, p_pitch(p, base)) + p_pitch_base(p, base)) >> 15) & 0xFFFF;
            m = m > lanes_splat(0x4000) ? lanes_splat(0x4000) : m;
            advance = modulated_lanes ? m : advance;
        }
        pos += advance & on;
        if (int past = lanes_bits(on & (pos >= lanes_splat(0x1C000)))) {
            // Block advances work on the voices' records.
            lanes_store(vs.pitch_counter + base, pos);
            lanes_store(vs.env_state + base, state);
            lanes_store(vs.env_level + base, envelope.level);
            for (int j = 0; j < 4; j++) {
                if (!((past >> j) & 1)) continue;
                do voice_block_advance(base + j);
                while (vs.pitch_counter[base + j] >= 0x1C000);
            }
            pos = lanes_load(vs.pitch_counter + base);
            state = lanes_load(vs.env_state + base);
            envelope.level = lanes_load(vs.env_level + base);
            active = state != zero;
            if (Mode == 2) sinc_update();
        }
        carry[k] = o[3];
    }

    lanes_store(vs.pitch_counter + base, pos);
    lanes_store(vs.env_state + base, state);
    lanes_store(vs.env_level + base, envelope.level);
    lanes_store(vs.env_counter + base, envelope.counter);
    lanes_store(vs.last_output + base, last);
    if (sweeps) {
        if (sweeps_quiet) {
            sweep_l.counter += sweeping_l & count;
            sweep_r.counter += sweeping_r & count;
        }
        lanes_store(vs.volume_level_l + base, sweeping_l ? sweep_l.level : lanes_abs(lanes_load(p.fixed_l + base)));
        lanes_store(vs.volume_level_r + base, sweeping_r ? sweep_r.level : lanes_abs(lanes_load(p.fixed_r + base)));
        lanes_store(vs.sweep_counter_l + base, sweep_l.counter);
        lanes_store(vs.sweep_counter_r + base, sweep_r.counter);
    }
}

template <int Mode>
void voices_run(MixChunk& c) {
    LaneSums sums[spu_chunk_max];
    s32 carry[2][spu_chunk_max];
    const int count = c.count;
    for (int k = 0; k < count; k++) {
        sums[k] = LaneSums{};
        carry[0][k] = 0;
    }
    for (int g = 0; g < spu_voice_count / 4; g++) group_run<Mode>(g, count, c.noise, sums, carry[g & 1], carry[~g & 1]);
    for (int k = 0; k < count; k++) {
        v4f r[4] = {v4f(sums[k].dry_l), v4f(sums[k].dry_r), v4f(sums[k].reverb_l), v4f(sums[k].reverb_r)};
        lanes_transpose(r);
        v4i total = v4i(r[0]) + v4i(r[1]) + v4i(r[2]) + v4i(r[3]);
        c.dry_l[k] = total[0];
        c.dry_r[k] = total[1];
        c.reverb_l[k] = total[2];
        c.reverb_r[k] = total[3];
    }
}

}  // namespace

void spu_voices_run(MixChunk& chunk, s32 mode) {
    if (mode == 0) voices_run<0>(chunk);
    else if (mode == 2) voices_run<2>(chunk);
    else voices_run<1>(chunk);
}
