// The SPU's state and the calls between its parts. Everything here lives once,
// for the whole process, and is touched only on the main thread.
#pragma once
#include <cstddef>
#include <cstring>
#include <vector>

#include "runtime/types.h"

constexpr u32 spu_ram_size = 0x80000;
constexpr u32 spu_ram_mask = 0x7FFFF;
constexpr int spu_voice_count = 24;
constexpr u32 spu_cycles_per_sample = 768;
// One second of interleaved stereo at 44,100 Hz, in samples.
constexpr u32 spu_second_samples = 88200;

// Register offsets from 0x1F801C00.
enum SpuReg : u32 {
    reg_main_volume_l = 0x180,
    reg_main_volume_r = 0x182,
    reg_reverb_out_l = 0x184,
    reg_reverb_out_r = 0x186,
    reg_key_on = 0x188,
    reg_key_on_hi = 0x18A,
    reg_key_off = 0x18C,
    reg_key_off_hi = 0x18E,
    reg_pitch_mod = 0x190,
    reg_noise_on = 0x194,
    reg_reverb_on = 0x198,
    reg_end_flags = 0x19C,
    reg_end_flags_hi = 0x19E,
    reg_reverb_start = 0x1A2,
    reg_irq_address = 0x1A4,
    reg_transfer_address = 0x1A6,
    reg_data_port = 0x1A8,
    reg_control = 0x1AA,
    reg_status = 0x1AE,
    reg_cd_volume_l = 0x1B0,
    reg_cd_volume_r = 0x1B2,
    reg_current_main_l = 0x1B8,
    reg_current_main_r = 0x1BA,
    reg_voice_levels = 0x200,
};

// Control register bits.
enum SpuControl : u16 {
    ctrl_cd_audio = 1u << 0,
    ctrl_cd_reverb = 1u << 2,
    ctrl_irq_enable = 1u << 6,
    ctrl_reverb_master = 1u << 7,
    ctrl_unmute = 1u << 14,
};

enum EnvelopeState : s32 { env_off = 0, env_attack, env_decay, env_sustain, env_release };

// One voice's record in a save state.
struct SpuVoice {
    u32 block_address;   // byte address of the ADPCM block being played
    u32 repeat_address;  // byte address to continue at after a repeat block
    u32 pitch_counter;   // bits 12+: sample index 0-27, bits 0-11: fraction
    s16 samples[31];     // three carried from the previous block, then the block's 28
    s16 adpcm_newest;
    s16 adpcm_older;
    u8 block_flags;      // bit 0 loop end, bit 1 repeat, bit 2 loop start
    u8 reserved;
    s32 env_state;
    s32 env_level;
    s32 env_counter;
    s32 volume_level_l;
    s32 sweep_counter_l;
    s32 volume_level_r;
    s32 sweep_counter_r;
    s32 last_output;     // the sample after the envelope, 0 while off
};
static_assert(sizeof(SpuVoice) == 112);
static_assert(offsetof(SpuVoice, samples) == 12);
static_assert(offsetof(SpuVoice, adpcm_newest) == 74);
static_assert(offsetof(SpuVoice, block_flags) == 78);
static_assert(offsetof(SpuVoice, env_state) == 80);
static_assert(offsetof(SpuVoice, last_output) == 108);

// The 24 voices field by field, voice v at index v of each array, so that the
// mixer can work on several neighbouring voices at once. The fields are those
// of SpuVoice.
struct SpuVoices {
    alignas(16) u32 block_address[spu_voice_count];
    alignas(16) u32 repeat_address[spu_voice_count];
    alignas(16) u32 pitch_counter[spu_voice_count];
    alignas(16) s32 env_state[spu_voice_count];
    alignas(16) s32 env_level[spu_voice_count];
    alignas(16) s32 env_counter[spu_voice_count];
    alignas(16) s32 volume_level_l[spu_voice_count];
    alignas(16) s32 sweep_counter_l[spu_voice_count];
    alignas(16) s32 volume_level_r[spu_voice_count];
    alignas(16) s32 sweep_counter_r[spu_voice_count];
    alignas(16) s32 last_output[spu_voice_count];
    alignas(16) s16 samples[spu_voice_count][32];  // 31 used
    s16 adpcm_newest[spu_voice_count];
    s16 adpcm_older[spu_voice_count];
    u8 block_flags[spu_voice_count];
};

// One stepping rule (an envelope phase or a volume sweep) for each voice, as
// the mixer applies it to several voices at once.
struct LevelPlan {
    alignas(16) s32 threshold_low[spu_voice_count];   // the counter's threshold at levels up to 0x6000
    alignas(16) s32 threshold_high[spu_voice_count];  // ... and above it
    alignas(16) s32 change[spu_voice_count];          // the change at a step, -16384..14336
    alignas(16) s32 proportional[spu_voice_count];    // -1: the change is in proportion to the level
};

// What each voice's registers and envelope state ask of the mixer, worked out
// ahead of it. A register write makes the voice's plan stale; a plan made for
// another envelope state than the voice's is stale too.
struct VoicePlans {
    u32 valid;  // bit per voice
    alignas(16) s32 state[spu_voice_count];  // the envelope state the plan was made for
    LevelPlan envelope;
    alignas(16) s32 envelope_up[spu_voice_count];    // the phase ends at a level at least this
    alignas(16) s32 envelope_down[spu_voice_count];  // ... or at most this
    LevelPlan sweep_l, sweep_r;
    alignas(16) s32 sweeping_l[spu_voice_count];  // -1: the volume register sweeps
    alignas(16) s32 sweeping_r[spu_voice_count];
    alignas(16) s32 negate_l[spu_voice_count];    // -1: the sweep plays with inverted polarity
    alignas(16) s32 negate_r[spu_voice_count];
    alignas(16) s32 fixed_l[spu_voice_count];     // the fixed volume, -32768..32766
    alignas(16) s32 fixed_r[spu_voice_count];
    alignas(16) s32 step[spu_voice_count];        // the pitch register, at most 0x4000
    alignas(16) s32 pitch[spu_voice_count];       // the pitch register, 0-0xFFFF
    alignas(16) s32 noise[spu_voice_count];       // -1: the voice plays the noise generator
    alignas(16) s32 reverb[spu_voice_count];      // -1: the voice feeds the reverb
    alignas(16) s32 modulated[spu_voice_count];   // -1: the previous voice modulates the pitch
};

// Everything of the SPU that a save state carries, apart from the CD input,
// and two things a save state leaves out: the voices' plans, which start
// stale, and which voices' 8-tap histories are valid.
struct SpuState {
    u8 ram[spu_ram_size];
    u16 regs[512];  // the register image (little-endian host), written through spu_write, which keeps the plans
    SpuVoices voices;
    u32 end_flags;
    u32 transfer_address;
    u8 irq_flag;
    s32 main_level_l;
    s32 main_counter_l;
    s32 main_level_r;
    s32 main_counter_r;
    s32 noise_timer;
    u16 noise = 1;
    u32 reverb_address;
    s32 reverb_out_l;
    s32 reverb_out_r;
    u8 reverb_phase;
    u64 last_cycles;
    u64 cycle_remainder;
    VoicePlans plans;
    // Bit per voice: its VoiceHistory is valid; set by every block fetch,
    // cleared by a state load. Not saved.
    u32 history_valid;
};
extern SpuState spu;

inline s32 clamp16(s64 v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : s32(v); }

inline u16 spu_reg(u32 offset) { return spu.regs[offset >> 1]; }
// A register pair holding one bit per voice, voices 0-15 in the lower one.
inline u32 spu_reg_voice_bits(u32 offset) {
    return u32(spu.regs[offset >> 1]) | (u32(spu.regs[(offset >> 1) + 1]) << 16);
}
inline s16 spu_ram_sample(u32 address) {
    s16 value;
    std::memcpy(&value, spu.ram + (address & (spu_ram_mask & ~1u)), sizeof value);
    return value;
}

// The samples of one voice around its current block, for the 8-tap
// interpolation: six before the block, its 28, four of the next one; held as
// floats, the form the interpolation takes them in. Valid while the voice's
// bit in SpuState::history_valid is set.
struct VoiceHistory {
    float h[38];
};
extern VoiceHistory voice_history[spu_voice_count];

// The four newest reverb outputs, oldest first; not saved.
extern s32 reverb_history[4][2];

// Output is made in chunks of up to this many samples.
constexpr int spu_chunk_max = 64;

// One chunk of output samples: the noise value of each, and what the voices add up to.
struct MixChunk {
    int count;
    s32 noise[spu_chunk_max];
    s32 dry_l[spu_chunk_max];
    s32 dry_r[spu_chunk_max];
    s32 reverb_l[spu_chunk_max];
    s32 reverb_r[spu_chunk_max];
};

// A queue of interleaved stereo samples of fixed capacity (one second); a
// push into a full queue drops the oldest sample.
struct SampleQueue {
    s16 data[spu_second_samples];
    u32 head;
    u32 count;
};
struct ResamplerState {
    s16 history[16][2];  // frame 15 the newest
    double position;
    s16 last[2];
};
struct SpuInput {
    SampleQueue queue;
    ResamplerState resampler;
};
extern SpuInput spu_cd_input;
extern SpuInput spu_voice_input;

// Interleaved stereo output made since the last hand-over.
extern std::vector<s16> spu_output;

// Makes every output sample due up to the CPU's cycle counter.
void spu_generate();
// Raises the SPU interrupt when the address lies in the IRQ address's 16-byte line.
void spu_irq_check(u32 address);
void spu_key_on(int voice);
// Decodes `count` samples of a 16-byte ADPCM block with the given filter history.
void adpcm_decode(const u8* block, s16& newest, s16& older, s16* out, int count);
// The 28 samples of a block, also as floats.
struct DecodedSamples {
    s16 s[28];
    float f[28];
};
// Decodes all 28 samples of a block, as adpcm_decode does, from memory when
// the same bytes were decoded from the same history before. What it gives
// holds until the next call.
const DecodedSamples& adpcm_block_decode(const u8* block, s16& newest, s16& older);
// Refreshes the 8-tap history after a block fetch; `current` holds the block's samples as floats.
void voice_lookahead_update(int voice, bool key_on, const float* current);
// Moves a voice whose pitch counter has passed its block on to the next block.
void voice_block_advance(int voice);
// Makes the plan of a voice from its registers and envelope state.
void voice_plan_make(int voice);
// Runs the 24 voices over a chunk and fills its sums. Four neighbouring voices
// (eight with spu_wide_lanes) run side by side over all its samples, then the
// next ones; each voice sees the previous voice's output of the same sample.
void spu_voices_run(MixChunk& chunk, s32 filter_mode);
// Whether the voices run eight at a time: set at start-up when the CPU has
// AVX2. Both ways make the same samples.
extern bool spu_wide_lanes;
// Whether a playing voice could fetch a block at or above `base` within n samples.
bool spu_voices_reach(u32 base, u32 n);
// Runs the reverb over a chunk on its reverb input sums and adds its output to the dry sums.
void spu_reverb_mix(MixChunk& chunk, u16 control);
void resample_push(SpuInput& input, const s16* frames, s32 count, u32 rate);
// Takes the oldest stereo pairs, at most `frames`, while two samples wait; gives how many it took.
u32 sample_queue_take(SampleQueue& q, s16* out, u32 frames);
void sample_queue_clear(SampleQueue& q);
