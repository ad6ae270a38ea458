// The voices' inner loop, written once for any lane count: V is a vector of
// N 32-bit lanes (4 or 8) and F the float vector of the same lanes. N
// neighbouring voices run side by side, one in each lane, over all samples of
// a chunk; then the next N. Each lane does what the voice step does for its
// voice at every sample: volume sweeps, interpolation, noise, envelope,
// volumes and pitch. Block advances and the ends of envelope phases are rare
// and handled voice by voice.
//
// spu_voice_run.cpp includes this file once for each lane count, in a
// namespace of its own and, for eight lanes, in code compiled for AVX2. It has
// no include guard and includes nothing: what it uses comes before it there.

template <class V>
inline V load(const s32* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V>
inline V load(const u32* p) {
    return load<V>(reinterpret_cast<const s32*>(p));
}
template <class V>
inline void store(s32* p, V v) {
    std::memcpy(p, &v, sizeof v);
}
template <class V>
inline void store(u32* p, V v) {
    store(reinterpret_cast<s32*>(p), v);
}
template <class V>
inline V splat(s32 x) {
    return V{} + x;
}
template <class V>
inline V absolute(V x) {
    return x < 0 ? -x : x;
}

// 0, 1, 2, ... in the lanes.
template <class V>
constexpr V lane_numbers() {
    V v{};
    for (int j = 0; j < int(sizeof(V) / 4); j++) v[j] = j;
    return v;
}

// The lanes of voices base.. whose bit is set in `bits`.
template <class V>
inline V lanes_of(u32 bits, int base) {
    return (splat<V>(s32(bits >> base)) & (1 << lane_numbers<V>())) != 0;
}

// The outputs of a voice that is off, at every sample of a chunk.
const s32 no_outputs[spu_chunk_max] = {};

// What the voices of a group add to one output sample, lane by lane.
template <class V>
struct LaneSums {
    V dry_l, dry_r, reverb_l, reverb_r;
};

// One stepping rule (an envelope or a sweep) in the lanes.
template <class V>
struct Machine {
    V level, counter;
    V threshold_low, threshold_high, change, proportional;
};

template <class V>
Machine<V> machine_load(const LevelPlan& p, const s32* level, const s32* counter, int base) {
    return {load<V>(level + base),
            load<V>(counter + base),
            load<V>(p.threshold_low + base),
            load<V>(p.threshold_high + base),
            load<V>(p.change + base),
            load<V>(p.proportional + base)};
}

template <class V>
inline V machine_threshold(const Machine<V>& m) {
    return m.level > 0x6000 ? m.threshold_high : m.threshold_low;
}

// Whether none of the lanes that are on reaches its threshold within n steps.
template <class V>
inline bool machine_quiet(const Machine<V>& m, V on, s32 n) {
    return !lanes_bits(on & (m.counter + n >= machine_threshold(m)));
}

// level x change for levels 0..0x8000 (a fixed volume's level can be 0x8000
// when a sweep takes over from it) and changes -16384..14336.
template <class V>
inline V level_times(V level, V change) {
    V half = lanes_mul16z(level >> 1, change & 0xFFFF);
    return half + half + (change & -(level & 1));
}

// One sample of the stepping rule in the lanes that are on.
template <class V>
inline void machine_step(Machine<V>& m, V on) {
    const V zero = {};
    V counter = m.counter + 1;
    V hit = on & (counter >= machine_threshold(m));
    m.counter = on ? (hit ? zero : counter) : m.counter;
    V change = m.proportional ? level_times(m.level, m.change) >> 15 : m.change;
    V next = m.level + change;
    next = next < 0 ? zero : next;
    next = next > 0x7FFF ? splat<V>(0x7FFF) : next;
    m.level = hit ? next : m.level;
}

// floor(a x t / 2^n) for t 0..4095 and a x t within 32 bits, from products
// that stay within 16 bits: a = high x 2^n + low.
template <int Shift, class V>
inline V mul_floor(V a, V t) {
    return lanes_mul16z(a >> Shift, t) + (lanes_mul16z(a & ((1 << Shift) - 1), t) >> Shift);
}

// The Catmull-Rom value between the second and third of each lane's four
// samples at fraction t.
template <class V, class R>
inline V cubic(const R& s, V t) {
    const V a = lanes_dot(s, -1, 3, -3, 1);
    const V b = lanes_dot(s, 2, -5, 4, -1);
    const V c = lanes_dot(s, -1, 0, 1, 0);
    const V u = mul_floor<12>(a, t) + b;
    const V w = mul_floor<12>(u, t) + c;
    return lanes_dot(s, 0, 1, 0, 0) + mul_floor<13>(w, t);
}

template <class V, class F>
inline V round_half_away(F x) {
    V t = __builtin_convertvector(x, V);
    F rest = x - __builtin_convertvector(t, F);
    return t - (rest >= 0.5f) + (rest <= -0.5f);
}

// Lane j's offset of voice base + j's row in an array of rows `stride` elements long.
template <class V>
inline V lane_rows(int base, int stride) {
    return splat<V>(base * stride) + lane_numbers<V>() * stride;
}

// The interpolated samples of a group's voices at their pitch counters,
// clamped. In mode 2 `sinc` marks the lanes that take the 8-tap filter and
// `any_cubic` tells whether another lane that is on takes the cubic.
template <int Mode, class V, class F>
[[gnu::always_inline]] inline V interpolate(int base, V pos, V active, V sinc, bool any_cubic) {
    constexpr int N = sizeof(V) / 4;
    constexpr int history_stride = sizeof(VoiceHistory) / sizeof(float);
    static_assert(offsetof(VoiceHistory, h) == 0 && sizeof(VoiceHistory) % sizeof(float) == 0);
    const V index = (pos >> 12) & active;
    const V fraction = pos & 0xFFF;
    s32 at[N];
    store(at, index + lane_rows<V>(base, 32));
    decltype(lanes_rows_type(V{})) s;
    if constexpr (Mode == 2) {
        if (lanes_bits(sinc)) {
            // Taps h[i+1..i+8].
            s32 h_at[N], row_at[N];
            store(h_at, index + 1 + lane_rows<V>(base, history_stride));
            store(row_at, (fraction >> 4) << 3);
            F taps;
            lanes_taps8(voice_history[0].h, h_at, sinc8_table[0], row_at, taps);
            const V filtered = round_half_away<V>(taps);
            if (!any_cubic) return lanes_clamp16(filtered);
            lanes_rows(spu.voices.samples[0], at, s);
            return lanes_clamp16(sinc ? filtered : cubic(s, fraction));
        }
    }
    lanes_rows(spu.voices.samples[0], at, s);
    if constexpr (Mode == 0) {
        s32 row_at[N];
        store(row_at, (fraction >> 4) << 2);
        decltype(lanes_rows_type(V{})) w;
        lanes_rows(gauss_rows[0], row_at, w);
        return lanes_clamp16(lanes_weigh(s, w));
    }
    return lanes_clamp16(cubic(s, fraction));
}

// A group's volumes at a sample, the lower halves alone for the 16-bit
// products, and whether one of them is +32768, which those cannot take.
template <class V>
struct Volumes {
    V l, r, l_low, r_low;
    bool wide;
};
template <class V>
inline Volumes<V> volumes(const Machine<V>& sweep_l, const Machine<V>& sweep_r, const VoicePlans& p, int base) {
    const V signed_l = load<V>(p.negate_l + base) ? -sweep_l.level : sweep_l.level;
    const V signed_r = load<V>(p.negate_r + base) ? -sweep_r.level : sweep_r.level;
    Volumes<V> v;
    v.l = load<V>(p.sweeping_l + base) ? signed_l : load<V>(p.fixed_l + base);
    v.r = load<V>(p.sweeping_r + base) ? signed_r : load<V>(p.fixed_r + base);
    v.l_low = v.l & 0xFFFF;
    v.r_low = v.r & 0xFFFF;
    v.wide = lanes_bits((v.l > 32767) | (v.r > 32767));
    return v;
}
template <class V>
inline Volumes<V> fixed_volumes(const VoicePlans& p, int base) {
    const V l = load<V>(p.fixed_l + base), r = load<V>(p.fixed_r + base);
    return {l, r, l & 0xFFFF, r & 0xFFFF, false};
}
template <class V>
inline V volume_apply(V o, V volume, V volume_low, bool wide) {
    return (wide ? o * volume : lanes_mul16z(o, volume_low)) >> 15;
}

// The end of an envelope phase in the lanes of `ends`: the next state and its plan.
template <class V>
void phase_ends(int base, int ends, V& state, Machine<V>& envelope, V& up, V& down) {
    const VoicePlans& p = spu.plans;
    for (int j = 0; j < int(sizeof(V) / 4); j++) {
        if (!((ends >> j) & 1)) continue;
        const int v = base + j;
        spu.voices.env_state[v] = state[j] = envelope_next_state(state[j], envelope.level[j], spu.regs[v * 8 + 4]);
        voice_plan_make(v);
        envelope.threshold_low[j] = p.envelope.threshold_low[v];
        envelope.threshold_high[j] = p.envelope.threshold_high[v];
        envelope.change[j] = p.envelope.change[v];
        envelope.proportional[j] = p.envelope.proportional[v];
        up[j] = p.envelope_up[v];
        down[j] = p.envelope_down[v];
    }
}

// A group of voices over a chunk: its lanes' state and plan.
template <class V>
struct Group {
    int base;
    V state, active, pos, last;
    Machine<V> envelope, sweep_l, sweep_r;
    V up, down;  // the bounds at which the envelope phases end
    V step, reverb_lanes, noise_lanes, modulated_lanes, sweeping_l, sweeping_r;
    V sinc;          // mode 2: the lanes that take the 8-tap filter
    bool any_cubic;  // mode 2: a lane that is on takes the cubic
    Volumes<V> volume;

    void sinc_update() {
        sinc = lanes_of<V>(spu.history_valid, base) & active;
        any_cubic = lanes_bits(active & ~sinc);
    }
};

// The samples of a chunk for a group. `General` adds what the common case
// lacks: sweeps and envelopes that step, noise and pitch modulation.
template <int Mode, bool General, class V, class F>
void group_samples(Group<V>& g, int count, const s32* noise, LaneSums<V>* sums, const s32* modulator, s32* carry,
                   bool sweeps_quiet, bool envelope_quiet) {
    constexpr int N = sizeof(V) / 4;
    SpuVoices& vs = spu.voices;
    const VoicePlans& p = spu.plans;
    const V zero = {};
    for (int k = 0; k < count; k++) {
        if (General && !sweeps_quiet) {
            machine_step(g.sweep_l, g.sweeping_l);
            machine_step(g.sweep_r, g.sweeping_r);
            g.volume = volumes(g.sweep_l, g.sweep_r, p, g.base);
        }
        if (!lanes_bits(g.active)) {
            g.last = zero;
            carry[k] = 0;
            continue;
        }
        V sample = interpolate<Mode, V, F>(g.base, g.pos, g.active, g.sinc, g.any_cubic);
        if (General && lanes_bits(g.noise_lanes)) sample = g.noise_lanes ? splat<V>(noise[k]) : sample;
        const V on = g.active;  // the lanes that were on as the sample began
        if (!General || envelope_quiet) {
            g.envelope.counter -= on;
        } else {
            machine_step(g.envelope, on);
            if (int ends = lanes_bits(on & ((g.envelope.level >= g.up) | (g.envelope.level <= g.down)))) {
                phase_ends(g.base, ends, g.state, g.envelope, g.up, g.down);
                g.active = g.state != 0;
            }
        }
        const V o = (lanes_mul16z(sample, g.envelope.level) >> 15) & on;
        g.last = o;
        const V left = volume_apply(o, g.volume.l, g.volume.l_low, g.volume.wide);
        const V right = volume_apply(o, g.volume.r, g.volume.r_low, g.volume.wide);
        LaneSums<V>& sum = sums[k];
        sum.dry_l += left;
        sum.dry_r += right;
        sum.reverb_l += left & g.reverb_lanes;
        sum.reverb_r += right & g.reverb_lanes;

        V advance = g.step;
        if (General && lanes_bits(g.modulated_lanes)) {
            // The signed pitch x (previous output + 0x8000), in 16-bit products.
            const V pitch = load<V>(p.pitch + g.base);
            V m = lanes_mul16z(lanes_shift_in(o, modulator[k]), pitch) + (((pitch << 16) >> 16) << 15);
            m = (m >> 15) & 0xFFFF;
            m = m > 0x4000 ? splat<V>(0x4000) : m;
            advance = g.modulated_lanes ? m : advance;
        }
        g.pos += advance & on;
        if (int past = lanes_bits(on & (g.pos >= 0x1C000))) {
            // Block advances work on the voices' records.
            store(vs.pitch_counter + g.base, g.pos);
            store(vs.env_state + g.base, g.state);
            store(vs.env_level + g.base, g.envelope.level);
            for (int j = 0; j < N; j++) {
                if (!((past >> j) & 1)) continue;
                do voice_block_advance(g.base + j);
                while (vs.pitch_counter[g.base + j] >= 0x1C000);
            }
            g.pos = load<V>(vs.pitch_counter + g.base);
            g.state = load<V>(vs.env_state + g.base);
            g.envelope.level = load<V>(vs.env_level + g.base);
            g.active = g.state != 0;
            if (Mode == 2) g.sinc_update();
        }
        carry[k] = o[N - 1];
    }
}

// A group over a chunk. `carry` receives the outputs of its last voice, which
// modulate the next group's first; gives where they are (all zero for a silent group).
template <int Mode, class V, class F>
const s32* group_run(int base, int count, const s32* noise, LaneSums<V>* sums, const s32* modulator, s32* carry) {
    constexpr int N = sizeof(V) / 4;
    SpuVoices& vs = spu.voices;
    VoicePlans& p = spu.plans;
    const V zero = {};

    Group<V> g;
    g.base = base;
    g.state = load<V>(vs.env_state + base);
    if (int stale = ((~p.valid >> base) & ((1 << N) - 1)) | lanes_bits(g.state != load<V>(p.state + base)))
        for (int j = 0; j < N; j++)
            if ((stale >> j) & 1) voice_plan_make(base + j);

    g.sweeping_l = load<V>(p.sweeping_l + base);
    g.sweeping_r = load<V>(p.sweeping_r + base);
    const bool sweeps = lanes_bits(g.sweeping_l | g.sweeping_r);
    g.active = g.state != 0;
    if (!sweeps) {
        // Fixed volumes: the levels are their magnitudes.
        store(vs.volume_level_l + base, absolute(load<V>(p.fixed_l + base)));
        store(vs.volume_level_r + base, absolute(load<V>(p.fixed_r + base)));
        if (!lanes_bits(g.active)) {
            store(vs.last_output + base, zero);
            return no_outputs;
        }
    }

    g.envelope = machine_load<V>(p.envelope, vs.env_level, vs.env_counter, base);
    g.up = load<V>(p.envelope_up + base);
    g.down = load<V>(p.envelope_down + base);
    g.pos = load<V>(vs.pitch_counter + base);
    g.step = load<V>(p.step + base);
    g.reverb_lanes = load<V>(p.reverb + base);
    g.noise_lanes = load<V>(p.noise + base);
    g.modulated_lanes = load<V>(p.modulated + base);
    g.sinc = zero;
    g.any_cubic = true;
    if (Mode == 2) g.sinc_update();
    g.last = zero;

    // A phase that cannot step or end within the chunk only counts.
    const bool envelope_quiet = machine_quiet(g.envelope, g.active, count) &&
                                !lanes_bits(g.active & ((g.envelope.level >= g.up) | (g.envelope.level <= g.down)));
    bool sweeps_quiet = true;
    g.volume = fixed_volumes<V>(p, base);
    if (sweeps) {
        g.sweep_l = machine_load<V>(p.sweep_l, vs.volume_level_l, vs.sweep_counter_l, base);
        g.sweep_r = machine_load<V>(p.sweep_r, vs.volume_level_r, vs.sweep_counter_r, base);
        sweeps_quiet = machine_quiet(g.sweep_l, g.sweeping_l, count) && machine_quiet(g.sweep_r, g.sweeping_r, count);
        g.volume = volumes(g.sweep_l, g.sweep_r, p, base);
    }
    if (sweeps_quiet && envelope_quiet && !lanes_bits(g.noise_lanes | g.modulated_lanes))
        group_samples<Mode, false, V, F>(g, count, noise, sums, modulator, carry, true, true);
    else
        group_samples<Mode, true, V, F>(g, count, noise, sums, modulator, carry, sweeps_quiet, envelope_quiet);

    store(vs.pitch_counter + base, g.pos);
    store(vs.env_state + base, g.state);
    store(vs.env_level + base, g.envelope.level);
    store(vs.env_counter + base, g.envelope.counter);
    store(vs.last_output + base, g.last);
    if (sweeps) {
        if (sweeps_quiet) {
            g.sweep_l.counter += g.sweeping_l & count;
            g.sweep_r.counter += g.sweeping_r & count;
        }
        store(vs.volume_level_l + base, g.sweeping_l ? g.sweep_l.level : absolute(load<V>(p.fixed_l + base)));
        store(vs.volume_level_r + base, g.sweeping_r ? g.sweep_r.level : absolute(load<V>(p.fixed_r + base)));
        store(vs.sweep_counter_l + base, g.sweep_l.counter);
        store(vs.sweep_counter_r + base, g.sweep_r.counter);
    }
    return carry;
}

// All voices over a chunk, a group at a time; the sums of each sample into the chunk.
template <int Mode, class V, class F>
void voices_run(MixChunk& c) {
    constexpr int N = sizeof(V) / 4;
    // Zero between chunks: each chunk's sums are cleared as they are taken.
    static LaneSums<V> sums[spu_chunk_max];
    s32 carry[2][spu_chunk_max];
    const int count = c.count;
    const s32* modulator = no_outputs;  // voice 0 has no previous voice
    for (int g = 0; g < spu_voice_count / N; g++)
        modulator = group_run<Mode, V, F>(g * N, count, c.noise, sums, modulator, carry[g & 1]);
    for (int k = 0; k < count; k++) {
        v4f r[4] = {v4f(lanes_fold(sums[k].dry_l)), v4f(lanes_fold(sums[k].dry_r)),
                    v4f(lanes_fold(sums[k].reverb_l)), v4f(lanes_fold(sums[k].reverb_r))};
        sums[k].dry_l = sums[k].dry_r = sums[k].reverb_l = sums[k].reverb_r = V{};
        lanes_transpose(r);
        const v4i total = v4i(r[0]) + v4i(r[1]) + v4i(r[2]) + v4i(r[3]);
        c.dry_l[k] = total[0];
        c.dry_r[k] = total[1];
        c.reverb_l[k] = total[2];
        c.reverb_r[k] = total[3];
    }
}

template <class V, class F>
void voices_run_mode(MixChunk& c, s32 mode) {
    if (mode == 0) voices_run<0, V, F>(c);
    else if (mode == 2) voices_run<2, V, F>(c);
    else voices_run<1, V, F>(c);
}
