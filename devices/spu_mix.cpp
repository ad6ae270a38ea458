// Mixing: one stereo output sample per 768 CPU cycles, made on demand up to
// the CPU's cycle counter, and handed to the audio feed at each vertical blank.
#include <algorithm>

#include "devices/cdrom.h"
#include "devices/spu.h"
#include "devices/spu_envelope.h"
#include "devices/spu_state.h"
#include "frontend/audio_feed.h"
#include "frontend/settings.h"
#include "replacements/fmv.h"

std::vector<s16> spu_output;

namespace {

s32 clamp16(s32 v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; }

// Keeps the newest second of output.
void output_trim() {
    if (spu_output.size() <= spu_second_samples) return;
    spu_output.erase(spu_output.begin(), spu_output.end() - spu_second_samples);
}

void make_sample() {
    const u16 control = spu_reg(reg_control);
    noise_step(control);
    MixSums sums{0, 0, 0, 0};
    spu_voices_mix(sums, spu_reg_voice_bits(reg_pitch_mod), spu_reg_voice_bits(reg_noise_on),
                   spu_reg_voice_bits(reg_reverb_on), setting_soundfilter);

    s16 cd_l = 0, cd_r = 0;
    sample_queue_pop(spu_cd_input.queue, cd_l, cd_r);
    if (fmv_replacement_active()) {
        s16 l, r;
        if (fmv_audio_sample(l, r)) {
            cd_l = l;
            cd_r = r;
        } else {
            cd_l = cd_r = 0;
        }
    }
    s32 left = cd_l, right = cd_r;
    s16 voice_l, voice_r;
    if (sample_queue_pop(spu_voice_input.queue, voice_l, voice_r)) {
        left = clamp16(left + voice_l);
        right = clamp16(right + voice_r);
    }
    if (control & ctrl_cd_audio) {
        s32 l = (left * s16(spu_reg(reg_cd_volume_l))) >> 15;
        s32 r = (right * s16(spu_reg(reg_cd_volume_r))) >> 15;
        sums.dry_l += l;
        sums.dry_r += r;
        if (control & ctrl_cd_reverb) {
            sums.reverb_l += l;
            sums.reverb_r += r;
        }
    }

    spu_reverb_mix(sums, control);

    s32 main_l = volume_step(spu_reg(reg_main_volume_l), spu.main_level_l, spu.main_counter_l);
    s32 main_r = volume_step(spu_reg(reg_main_volume_r), spu.main_level_r, spu.main_counter_r);
    const bool unmuted = control & ctrl_unmute;
    s32 out_l = unmuted ? clamp16(sums.dry_l) : 0;
    s32 out_r = unmuted ? clamp16(sums.dry_r) : 0;
    if (spu_output.size() >= 2 * spu_second_samples) output_trim();
    spu_output.push_back(s16(clamp16((out_l * main_l) >> 15)));
    spu_output.push_back(s16(clamp16((out_r * main_r) >> 15)));
}

}  // namespace

void spu_generate() {
    CpuContext* ctx = current_context();
    if (!ctx) return;
    u64 now = ctx->cycles;
    if (now <= spu.last_cycles) return;
    spu.cycle_remainder += now - spu.last_cycles;
    spu.last_cycles = now;
    while (spu.cycle_remainder >= spu_cycles_per_sample) {
        spu.cycle_remainder -= spu_cycles_per_sample;
        make_sample();
    }
    output_trim();
}

void spu_catch_up() { spu_generate(); }

void spu_tick(CpuContext* ctx) {
    voice_streams_pump();
    spu_generate();
    if (!spu_output.empty()) audio_feed(spu_output.data(), u32(spu_output.size() / 2));
    spu_output.clear();
}
