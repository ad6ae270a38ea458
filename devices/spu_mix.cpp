// Mixing: one stereo output sample per 768 CPU cycles, made on demand up to
// the CPU's cycle counter, and handed to the audio feed at each vertical blank.
#include <algorithm>

#include "devices/cdrom.h"
#include "devices/spu.h"
#include "devices/spu_envelope.h"
#include "devices/spu_state.h"
#include "runtime/host.h"
#include "runtime/replacement_hooks.h"
#include "runtime/settings.h"

std::vector<s16> spu_output;

namespace {

// Keeps the newest second of output.
void output_trim() {
    if (spu_output.size() <= spu_second_samples) return;
    spu_output.erase(spu_output.begin(), spu_output.end() - spu_second_samples);
}

// Makes `count` output samples (at most a chunk). The registers cannot change
// within it, so each part runs over all of its samples before the next: the
// voices, the inputs, the reverb, the main volume.
void make_samples(int count) {
    const u16 control = spu_reg(reg_control);
    MixChunk c;
    c.count = count;
    for (int k = 0; k < count; k++) {
        noise_step(control);
        c.noise[k] = s16(spu.noise);
    }
    spu_voices_run(c, settings.soundfilter);

    // The CD, replacement-movie and voice-input pair of each sample.
    s16 cd[2 * spu_chunk_max], voice[2 * spu_chunk_max];
    const u32 cd_frames = sample_queue_take(spu_cd_input.queue, cd, u32(count));
    const u32 voice_frames = sample_queue_take(spu_voice_input.queue, voice, u32(count));
    const bool movie = replacement_hooks.movie_playing();
    const s32 cd_volume_l = s16(spu_reg(reg_cd_volume_l));
    const s32 cd_volume_r = s16(spu_reg(reg_cd_volume_r));
    for (int k = 0; k < count; k++) {
        s32 left = 0, right = 0;
        if (u32(k) < cd_frames) {
            left = cd[2 * k];
            right = cd[2 * k + 1];
        }
        if (movie) {
            s16 l, r;
            if (replacement_hooks.movie_sound(l, r)) {
                left = l;
                right = r;
            } else {
                left = right = 0;
            }
        }
        if (u32(k) < voice_frames) {
            left = clamp16(left + voice[2 * k]);
            right = clamp16(right + voice[2 * k + 1]);
        }
        if (control & ctrl_cd_audio) {
            s32 l = (left * cd_volume_l) >> 15;
            s32 r = (right * cd_volume_r) >> 15;
            c.dry_l[k] += l;
            c.dry_r[k] += r;
            if (control & ctrl_cd_reverb) {
                c.reverb_l[k] += l;
                c.reverb_r[k] += r;
            }
        }
    }
    spu_reverb_mix(c, control);

    const u16 main_reg_l = spu_reg(reg_main_volume_l), main_reg_r = spu_reg(reg_main_volume_r);
    const bool unmuted = control & ctrl_unmute;
    if (spu_output.size() + 2 * size_t(count) > 2 * spu_second_samples) output_trim();
    s16 out[2 * spu_chunk_max];
    for (int k = 0; k < count; k++) {
        s32 main_l = volume_step(main_reg_l, spu.main_level_l, spu.main_counter_l);
        s32 main_r = volume_step(main_reg_r, spu.main_level_r, spu.main_counter_r);
        s32 out_l = unmuted ? clamp16(c.dry_l[k]) : 0;
        s32 out_r = unmuted ? clamp16(c.dry_r[k]) : 0;
        out[2 * k] = s16(clamp16((out_l * main_l) >> 15));
        out[2 * k + 1] = s16(clamp16((out_r * main_r) >> 15));
    }
    spu_output.insert(spu_output.end(), out, out + 2 * count);
}

}  // namespace

void spu_generate() {
    CpuContext* ctx = current_context();
    if (!ctx) return;
    u64 now = ctx->cycles;
    if (now <= spu.last_cycles) return;
    spu.cycle_remainder += now - spu.last_cycles;
    spu.last_cycles = now;
    // Register accesses come far more often than samples: most find none due.
    if (spu.cycle_remainder < spu_cycles_per_sample) return;
    u64 due = spu.cycle_remainder / spu_cycles_per_sample;
    spu.cycle_remainder %= spu_cycles_per_sample;
    while (due > 0) {
        u32 count = u32(std::min<u64>(due, spu_chunk_max));
        // While the reverb writes its work area, a voice that may read there
        // runs sample by sample, so that it reads what the reverb wrote before.
        if (count > 1 && (spu_reg(reg_control) & ctrl_reverb_master) &&
            spu_voices_reach(u32(spu_reg(reg_reverb_start)) * 8, count))
            count = 1;
        make_samples(int(count));
        due -= count;
    }
    output_trim();
}

void spu_catch_up() { spu_generate(); }

void spu_tick(CpuContext* ctx) {
    voice_streams_pump();
    spu_generate();
    if (!spu_output.empty()) host.audio_out(spu_output.data(), u32(spu_output.size() / 2));
    spu_output.clear();
}
