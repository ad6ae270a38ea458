// The 'SPU ' section of a save state. Writing appends the live state; reading
// fills a copy, checks it and takes it over only when the whole section is
// sound (every value one the SPU can hold, nothing brought into range), so
// that a short or corrupt section leaves the SPU as it was.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "devices/spu.h"
#include "devices/spu_state.h"
#include "runtime/log.h"

namespace {

constexpr u32 section_tag = state_tag_value("SPU ");
// The largest value a level counter reaches: the slowest threshold, 4 << 20.
constexpr s32 counter_limit = 4 << 20;
constexpr u64 spu_second_cycles = u64(spu_second_samples / 2) * spu_cycles_per_sample;

struct CdSaved {
    std::vector<s16> samples;
    double position = 0.0;
    s16 last[2] = {0, 0};
};

using VoiceRecords = SpuVoice[spu_voice_count];

void records_pack(const SpuVoices& vs, VoiceRecords& records) {
    for (int v = 0; v < spu_voice_count; v++) {
        SpuVoice& r = records[v];
        r = SpuVoice{};
        r.block_address = vs.block_address[v];
        r.repeat_address = vs.repeat_address[v];
        r.pitch_counter = vs.pitch_counter[v];
        std::memcpy(r.samples, vs.samples[v], sizeof r.samples);
        r.adpcm_newest = vs.adpcm_newest[v];
        r.adpcm_older = vs.adpcm_older[v];
        r.block_flags = vs.block_flags[v];
        r.env_state = vs.env_state[v];
        r.env_level = vs.env_level[v];
        r.env_counter = vs.env_counter[v];
        r.volume_level_l = vs.volume_level_l[v];
        r.sweep_counter_l = vs.sweep_counter_l[v];
        r.volume_level_r = vs.volume_level_r[v];
        r.sweep_counter_r = vs.sweep_counter_r[v];
        r.last_output = vs.last_output[v];
    }
}

void records_unpack(const VoiceRecords& records, SpuVoices& vs) {
    for (int v = 0; v < spu_voice_count; v++) {
        const SpuVoice& r = records[v];
        vs.block_address[v] = r.block_address;
        vs.repeat_address[v] = r.repeat_address;
        vs.pitch_counter[v] = r.pitch_counter;
        std::memcpy(vs.samples[v], r.samples, sizeof r.samples);
        vs.adpcm_newest[v] = r.adpcm_newest;
        vs.adpcm_older[v] = r.adpcm_older;
        vs.block_flags[v] = r.block_flags;
        vs.env_state[v] = r.env_state;
        vs.env_level[v] = r.env_level;
        vs.env_counter[v] = r.env_counter;
        vs.volume_level_l[v] = r.volume_level_l;
        vs.sweep_counter_l[v] = r.sweep_counter_l;
        vs.volume_level_r[v] = r.volume_level_r;
        vs.sweep_counter_r[v] = r.sweep_counter_r;
        vs.last_output[v] = r.last_output;
    }
}

// The fields from sound RAM to the reverb phase.
void machine_fields(StateStream& s, SpuState& st, VoiceRecords& records) {
    state_bytes(s, st.ram, sizeof st.ram);
    state_bytes(s, st.regs, sizeof st.regs);
    state_bytes(s, records, sizeof records);
    state_value(s, st.end_flags);
    state_value(s, st.transfer_address);
    state_value(s, st.irq_flag);
    state_value(s, st.main_level_l);
    state_value(s, st.main_counter_l);
    state_value(s, st.main_level_r);
    state_value(s, st.main_counter_r);
    state_value(s, st.noise_timer);
    state_value(s, st.noise);
    state_value(s, st.reverb_address);
    state_value(s, st.reverb_out_l);
    state_value(s, st.reverb_out_r);
    state_value(s, st.reverb_phase);
}

void cycle_fields(StateStream& s, SpuState& st) {
    state_value(s, st.last_cycles);
    state_value(s, st.cycle_remainder);
}

void cd_queue_write(StateStream& s) {
    const SampleQueue& q = spu_cd_input.queue;
    u32 count = q.count;
    state_value(s, count);
    u32 first = std::min(count, spu_second_samples - q.head);
    state_bytes(s, const_cast<s16*>(q.data + q.head), first * sizeof(s16));
    state_bytes(s, const_cast<s16*>(q.data), (count - first) * sizeof(s16));
}

// Reads the count and, when it is whole stereo frames within one second and
// within what the stream still holds, the samples.
void cd_queue_read(StateStream& s, std::vector<s16>& samples) {
    u32 count = 0;
    const u8 was_ok = s.ok;
    if (!state_count(s, count, spu_second_samples, sizeof(s16)) || (count & 1)) {
        if (was_ok) log_line(log_spu, "SPU section: CD input count %u is not possible here", count);
        s.ok = 0;
        return;
    }
    samples.resize(count);
    state_bytes(s, samples.data(), count * sizeof(s16));
}

bool level_ok(s32 level, s32 max) { return level >= 0 && level <= max; }
bool counter_ok(s32 counter) { return counter >= 0 && counter <= counter_limit; }

bool in_sound_ram(u32 address, u32 alignment_mask = 0) { return (address & ~(spu_ram_mask & ~alignment_mask)) == 0; }

// What makes the state one the SPU could not be in; null when nothing does.
const char* section_fault(const SpuState& st, const VoiceRecords& records, const CdSaved& cd) {
    for (const SpuVoice& v : records) {
        if (!in_sound_ram(v.block_address) || !in_sound_ram(v.repeat_address))
            return "a voice's address is outside sound RAM";
        if (v.reserved != 0) return "a voice's reserved byte is not 0";
        if (v.pitch_counter >= 0x1C000) return "a voice's pitch counter is past its block";
        if (v.env_state < env_off || v.env_state > env_release) return "a voice's envelope state is unknown";
        if (!level_ok(v.env_level, 0x7FFF) || !level_ok(v.volume_level_l, 0x8000) ||
            !level_ok(v.volume_level_r, 0x8000))
            return "a voice's level is out of range";
        if (!counter_ok(v.env_counter) || !counter_ok(v.sweep_counter_l) || !counter_ok(v.sweep_counter_r))
            return "a voice's step counter is out of range";
    }
    if (!in_sound_ram(st.transfer_address, 1) || !in_sound_ram(st.reverb_address, 1))
        return "the transfer or reverb address is outside sound RAM or odd";
    if (st.irq_flag > 1 || st.reverb_phase > 1) return "a flag other than 0 or 1";
    if (!level_ok(st.main_level_l, 0x8000) || !level_ok(st.main_level_r, 0x8000) ||
        !counter_ok(st.main_counter_l) || !counter_ok(st.main_counter_r))
        return "the main volume is out of range";
    if (st.noise_timer < 0 || st.noise_timer > 0x40000) return "the noise timer is out of range";
    if (st.cycle_remainder >= spu_cycles_per_sample) return "the cycle remainder is a sample or more";
    // The CPU's cycle count comes back before the sections, and sample
    // generation goes on from the SPU's own: never a second behind in a
    // running machine, while a damaged count would have the first catch-up
    // make every sample in between.
    const CpuContext* ctx = current_context();
    if (ctx && ctx->cycles > st.last_cycles && ctx->cycles - st.last_cycles > spu_second_cycles)
        return "the last cycle count is more than a second behind the CPU's";
    if (!std::isfinite(cd.position) || cd.position < 0.0 || cd.position >= 1.0)
        return "the CD input position is out of range";
    return nullptr;
}

void take_over(const SpuState& st, const CdSaved& cd) {
    spu = st;
    SampleQueue& q = spu_cd_input.queue;
    sample_queue_clear(q);
    for (size_t i = 0; i < cd.samples.size(); i++) q.data[i] = cd.samples[i];
    q.count = u32(cd.samples.size());
    spu_cd_input.resampler.position = cd.position;
    spu_cd_input.resampler.last[0] = cd.last[0];
    spu_cd_input.resampler.last[1] = cd.last[1];
    spu_output.clear();
    sample_queue_clear(spu_voice_input.queue);
}

struct SpuImage {
    SpuState state;
    VoiceRecords records{};
    CdSaved cd;
};

void read_section(StateStream& s, SpuImage& image) {
    state_tag(s, section_tag);
    if (!s.ok) log_line(log_spu, "SPU section: wrong tag");
    machine_fields(s, image.state, image.records);
    cd_queue_read(s, image.cd.samples);
    state_value(s, image.cd.position);
    state_value(s, image.cd.last);
    cycle_fields(s, image.state);
    if (!s.ok) log_line(log_spu, "SPU section is cut short or corrupt; the SPU is left as it was");
}

bool check_section(const SpuImage& image) {
    const char* fault = section_fault(image.state, image.records, image.cd);
    if (fault) log_line(log_spu, "SPU section rejected: %s", fault);
    return !fault;
}

}  // namespace

void spu_serialize_chunk(StateStream& s) {
    if (!s.reading) {
        state_tag(s, section_tag);
        VoiceRecords records;
        records_pack(spu.voices, records);
        machine_fields(s, spu, records);
        cd_queue_write(s);
        state_value(s, spu_cd_input.resampler.position);
        state_value(s, spu_cd_input.resampler.last);
        cycle_fields(s, spu);
        return;
    }
    state_read_staged<SpuImage>(s, read_section, check_section, [](SpuImage& image) {
        records_unpack(image.records, image.state.voices);
        take_over(image.state, image.cd);
    });
}

const Component spu_component = {"spu", section_tag, [](CpuContext*) { spu_reset(); }, spu_serialize_chunk};
